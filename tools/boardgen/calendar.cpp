/*
 * Converts between calendar dates and day counts in whole numbers. Both directions count from 1
 * March of year 0, so a leap day falls at the end of its year, and 719468 shifts the count to 1
 * January 1970. IsValidDate relies on the two being exact inverses.
 */
#include "boardgen/calendar.h"

namespace felm {

// The era-based conversion of H. Hinnant's "chrono-compatible low-level date
// algorithms": eras of 400 years, years starting in March.
int64_t DayNumber(int year, int month, int day) {
  int64_t y = year - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too: -1 gives era -1, not 0.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateFields DateOfDay(int64_t day_number) {
  int64_t z = day_number + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  DateFields date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

bool IsValidDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  // A day past the month's end runs into the next month: 30 February 2023 comes back as 2 March
  // and fails.
  DateFields back = DateOfDay(DayNumber(year, month, day));
  return back.year == year && back.month == month && back.day == day;
}

}  // namespace felm
