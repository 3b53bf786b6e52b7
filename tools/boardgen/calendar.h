#ifndef FELM_BOARDGEN_CALENDAR_H_
#define FELM_BOARDGEN_CALENDAR_H_

#include <cstdint>

#include "support/dates.h"

// Day arithmetic for generated file dates (proleptic Gregorian calendar).
namespace felm {

// Days since 1 January 1970.
int64_t DayNumber(int year, int month, int day);
// The date of a day number; the time fields are 0.
DateFields DateOfDay(int64_t day_number);
// True for a real date.
bool IsValidDate(int year, int month, int day);

}  // namespace felm

#endif  // FELM_BOARDGEN_CALENDAR_H_
