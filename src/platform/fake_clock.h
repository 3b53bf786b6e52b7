#ifndef FELM_PLATFORM_FAKE_CLOCK_H_
#define FELM_PLATFORM_FAKE_CLOCK_H_

#include <ctime>

#include "platform/clock.h"

namespace felm {

// A clock for tests: it shows the time it was set to and, when asked to,
// moves on by a number of seconds after every reading.
class FakeClock : public Clock {
 public:
  FakeClock() = default;
  explicit FakeClock(const LocalDateTime& now) : now_(now) {}

  void Set(const LocalDateTime& now) { now_ = now; }
  void AdvanceEachCall(int seconds) { step_seconds_ = seconds; }
  void Advance(int seconds) {
    // timegm normalises the carried fields; no time zone plays a part.
    tm t = BrokenDownTime(now_);
    t.tm_sec += seconds;
    time_t seconds_since_epoch = timegm(&t);
    gmtime_r(&seconds_since_epoch, &t);
    now_.year = t.tm_year + 1900;
    now_.month = t.tm_mon + 1;
    now_.day = t.tm_mday;
    now_.hour = t.tm_hour;
    now_.minute = t.tm_min;
    now_.second = t.tm_sec;
  }

  // Time passes without waiting.
  void Delay(int milliseconds) override { Advance(milliseconds / 1000); }

  LocalDateTime Now() override {
    LocalDateTime shown = now_;
    if (step_seconds_ != 0) Advance(step_seconds_);
    return shown;
  }

 private:
  LocalDateTime now_{2024, 3, 15, 12, 30, 45, 0};
  int step_seconds_ = 0;
};

}  // namespace felm

#endif  // FELM_PLATFORM_FAKE_CLOCK_H_
