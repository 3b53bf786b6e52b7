#ifndef FELM_PLATFORM_TEST_CLOCK_H_
#define FELM_PLATFORM_TEST_CLOCK_H_

#include <string_view>

#include "platform/system_clock.h"

namespace felm {

// FELM_TEST_NOW fixes the day and time that felm and felm-boardgen see, for
// tests only: a test whose board is dated from a fixed day sets it to that
// day, so that the same files are new whatever day the test runs on, and
// its pages and pictures come out the same. A board's nightly run never
// sets it.
inline constexpr char kTestNowVariable[] = "FELM_TEST_NOW";

// Reads "YYYY-MM-DD" (noon) or "YYYY-MM-DD HH:MM:SS", local time, years
// 1980 to 2107 (those a DOS date holds). False, *now untouched, for any
// other text.
bool ParseTestNow(std::string_view text, LocalDateTime* now);

// The host's clock with its reading fixed: the time zone's rules and the
// waits stay the host's.
class FixedClock : public SystemClock {
 public:
  explicit FixedClock(const LocalDateTime& now) : now_(now) {}
  LocalDateTime Now() override { return now_; }

 private:
  LocalDateTime now_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_TEST_CLOCK_H_
