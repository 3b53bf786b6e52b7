#ifndef FELM_SUPPORT_DATES_H_
#define FELM_SUPPORT_DATES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

// Date, time and number texts, and the DOS packed date-time.
namespace felm {

// A DOS packed date-time: date in the high word (year-1980, month, day),
// time in the low word (hours, minutes, seconds/2). Compared as signed.
using DosDateTime = int32_t;

struct DateFields {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

DosDateTime PackDosDateTime(const DateFields& fields);
DateFields UnpackDosDateTime(DosDateTime value);
// The same fields as a clock reading (for texts that take one).
LocalDateTime LocalFromDosDateTime(DosDateTime value);

// Three-letter English month name, 1..12. Any other index is the range-check
// run-time error (201).
std::string_view MonthNames(int month);

// Decimal text padded on the left with "0" to `width`; never cut.
std::string ZeroPad(int32_t value, int32_t width);
// HH:MM:SS of the given time.
std::string ClockTimeText(const LocalDateTime& now);
// Style "Eur" DD-MM-YY, "Ame" MM-DD-YY, "Jap" YY-MM-DD.
std::string DateStyleText(std::string_view style, int year, int month, int day);
// DD-Mon-YY.
std::string NamedMonthDateText(int year, int month, int day);
// DD Mon.
std::string LogDateText(int month, int day);
// The date text of a list entry in the form named by `date_format` (already
// upper case). *wide becomes true for the 9-character DD-MMM-YY form.
std::string EntryDateText(DosDateTime value, std::string_view date_format, bool* wide);
// EntryDateText written into `out`, without a text of its own; returns its
// length. *wide as for EntryDateText.
constexpr size_t kEntryDateCapacity = 9;
size_t FormatEntryDate(DosDateTime value, std::string_view date_format,
                       char (&out)[kEntryDateCapacity], bool* wide);
// Today at 00:00:00 minus `days` calendar days (a negative count gives a
// later day), packed; 0 before 1980. A file is new when its date is greater
// as a signed number. Because dates from 2044 on pack negative, a cut-off
// after 2043 counts as negative and makes every file new.
DosDateTime ComputeNewFilesCutoff(int16_t days, const LocalDateTime& today);
// SSSS:OOOO in upper-case hexadecimal.
std::string AddressText(uint16_t segment, uint16_t offset);
constexpr size_t kAddressTextLength = 9;
// AddressText into a caller's buffer, without allocating (the crash report
// runs in a signal handler).
void FormatAddressText(uint16_t segment, uint16_t offset, char (&out)[kAddressTextLength]);

}  // namespace felm

#endif  // FELM_SUPPORT_DATES_H_
