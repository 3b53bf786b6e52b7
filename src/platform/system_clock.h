#ifndef FELM_PLATFORM_SYSTEM_CLOCK_H_
#define FELM_PLATFORM_SYSTEM_CLOCK_H_

#include "platform/clock.h"

namespace felm {

// The host's local time (the TZ rules of the process).
class SystemClock : public Clock {
 public:
  LocalDateTime Now() override;
  int UtcOffsetMinutes(const LocalDateTime& local) override;
  void Delay(int milliseconds) override;
};

}  // namespace felm

#endif  // FELM_PLATFORM_SYSTEM_CLOCK_H_
