#ifndef FELM_PLATFORM_CLOCK_H_
#define FELM_PLATFORM_CLOCK_H_

#include <ctime>

namespace felm {

struct LocalDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The fields of `t` as the C library's broken-down time (no day of the
// week or of the year, summer time unknown: 0).
inline std::tm BrokenDownTime(const LocalDateTime& t) {
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  return fields;
}

// The system date and time, local time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // How far the local time `local` is ahead of UTC, in minutes (for dates
  // that must name their offset, as in a news feed). 0 unless the clock
  // knows its time zone.
  virtual int UtcOffsetMinutes(const LocalDateTime& /*local*/) { return 0; }
  // Waits so long (a warning that stays readable for a moment). Clocks of
  // tests do not wait.
  virtual void Delay(int /*milliseconds*/) {}
};

}  // namespace felm

#endif  // FELM_PLATFORM_CLOCK_H_
