#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

namespace felm {

LocalDateTime SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second is shown as the last ordinary one, as DOS has none.
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  result.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return result;
}

int SystemClock::UtcOffsetMinutes(const LocalDateTime& local) {
  tm t = BrokenDownTime(local);
  t.tm_isdst = -1;  // the zone's rules decide whether summer time applies
  if (mktime(&t) == static_cast<time_t>(-1)) return 0;
  return static_cast<int>(t.tm_gmtoff / 60);
}

void SystemClock::Delay(int milliseconds) {
  timespec rest{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

}  // namespace felm
