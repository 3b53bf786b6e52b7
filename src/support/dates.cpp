#include "support/dates.h"

#include <algorithm>
#include <cstdint>

#include "support/run_time_error.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr int kRangeCheckError = 201;
constexpr std::string_view kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1 January 1970 of a proleptic Gregorian date, and back
// (H. Hinnant's civil-date algorithms).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

DateFields CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  DateFields fields;
  fields.day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  fields.month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  fields.year = static_cast<int>(year_of_era + era * 400 + (fields.month <= 2 ? 1 : 0));
  return fields;
}

// File dates are compared with the cut-off as signed numbers, and every date
// from 2044 on packs into a negative one. A cut-off from 2044 on therefore
// counts as negative and every file is new: a sysop who writes NEW_DAYS
// 40000 (which reads as -25536 days) means every file. It is the lowest
// value of all, so that this holds for every file date, and so that a
// cut-off past the years a DOS date can hold (to 2107) cannot wrap round.
constexpr DosDateTime kEveryFileNew = INT32_MIN;
constexpr int kLatestPositiveYear = 2043;

std::string TwoDigitYear(int year) { return RightPart(ZeroPad(year, 2), 2); }

}  // namespace

DosDateTime PackDosDateTime(const DateFields& fields) {
  // Unsigned arithmetic: dates from 2044 on set the sign bit.
  uint32_t value =
      (static_cast<uint32_t>(fields.year - 1980) << 25) +
      (static_cast<uint32_t>(fields.month) << 21) + (static_cast<uint32_t>(fields.day) << 16) +
      (static_cast<uint32_t>(fields.hour) << 11) + (static_cast<uint32_t>(fields.minute) << 5) +
      static_cast<uint32_t>(fields.second / 2);
  return static_cast<DosDateTime>(value);
}

DateFields UnpackDosDateTime(DosDateTime value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  DateFields fields;
  fields.year = 1980 + static_cast<int>(bits >> 25);
  fields.month = static_cast<int>((bits >> 21) & 0x0F);
  fields.day = static_cast<int>((bits >> 16) & 0x1F);
  fields.hour = static_cast<int>((bits >> 11) & 0x1F);
  fields.minute = static_cast<int>((bits >> 5) & 0x3F);
  fields.second = static_cast<int>(bits & 0x1F) * 2;
  return fields;
}

LocalDateTime LocalFromDosDateTime(DosDateTime value) {
  DateFields fields = UnpackDosDateTime(value);
  LocalDateTime local;
  local.year = fields.year;
  local.month = fields.month;
  local.day = fields.day;
  local.hour = fields.hour;
  local.minute = fields.minute;
  local.second = fields.second;
  return local;
}

std::string_view MonthNames(int month) {
  if (month < 1 || month > 12) RaiseRunTimeError(kRangeCheckError);
  return kMonthNames[month - 1];
}

std::string ZeroPad(int32_t value, int32_t width) {
  std::string text = NumberText(value);
  if (width <= 0) return text;
  // No text of the program is longer than its strings can hold.
  const size_t wanted = std::min(static_cast<size_t>(width), kTextCapacity);
  if (text.size() < wanted) text.insert(0, wanted - text.size(), '0');
  return text;
}

std::string ClockTimeText(const LocalDateTime& now) {
  return ZeroPad(now.hour, 2) + ":" + ZeroPad(now.minute, 2) + ":" + ZeroPad(now.second, 2);
}

std::string DateStyleText(std::string_view style, int year, int month, int day) {
  const std::string yy = TwoDigitYear(year);
  const std::string mm = ZeroPad(month, 2);
  const std::string dd = ZeroPad(day, 2);
  if (style == "Ame") return mm + "-" + dd + "-" + yy;
  if (style == "Jap") return yy + "-" + mm + "-" + dd;
  return dd + "-" + mm + "-" + yy;
}

std::string NamedMonthDateText(int year, int month, int day) {
  return ZeroPad(day, 2) + "-" + std::string(MonthNames(month)) + "-" + TwoDigitYear(year);
}

std::string LogDateText(int month, int day) {
  return ZeroPad(day, 2) + " " + std::string(MonthNames(month));
}

size_t FormatEntryDate(DosDateTime value, std::string_view date_format,
                       char (&out)[kEntryDateCapacity], bool* wide) {
  DateFields date = UnpackDosDateTime(value);
  // The file database may hold any bits; a broken date still shows as one.
  if (date.month < 1 || date.month > 12) date.month = 1;
  if (date.day < 1) date.day = 1;
  // The years of a DOS date (1980 to 2107) always have two last digits.
  const int yy = date.year % 100;
  auto two_digits = [](char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  bool is_wide = date_format == "DD-MMM-YY";
  if (wide != nullptr) *wide = is_wide;
  if (is_wide) {
    two_digits(out, date.day);
    out[2] = '-';
    std::string_view month = MonthNames(date.month);
    std::copy(month.begin(), month.end(), out + 3);
    out[6] = '-';
    two_digits(out + 7, yy);
    return 9;
  }
  int first = date.day, second = date.month, third = yy;
  if (date_format == "YY-MM-DD") {
    first = yy;
    third = date.day;
  } else if (date_format == "MM-DD-YY") {
    first = date.month;
    second = date.day;
  }
  two_digits(out, first);
  out[2] = '-';
  two_digits(out + 3, second);
  out[5] = '-';
  two_digits(out + 6, third);
  return 8;
}

std::string EntryDateText(DosDateTime value, std::string_view date_format, bool* wide) {
  char text[kEntryDateCapacity];
  size_t length = FormatEntryDate(value, date_format, text, wide);
  return std::string(text, length);
}

DosDateTime ComputeNewFilesCutoff(int16_t days, const LocalDateTime& today) {
  const int64_t cutoff_day = DaysFromCivil(today.year, today.month, today.day) - days;
  DateFields cutoff = CivilFromDays(cutoff_day);
  if (cutoff.year < 1980) return 0;
  if (cutoff.year > kLatestPositiveYear) return kEveryFileNew;
  return PackDosDateTime(cutoff);
}

void FormatAddressText(uint16_t segment, uint16_t offset, char (&out)[kAddressTextLength]) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) {
    out[i] = kHex[(segment >> (12 - 4 * i)) & 0x0F];
    out[5 + i] = kHex[(offset >> (12 - 4 * i)) & 0x0F];
  }
  out[4] = ':';
}

std::string AddressText(uint16_t segment, uint16_t offset) {
  char text[kAddressTextLength];
  FormatAddressText(segment, offset, text);
  return std::string(text, sizeof text);
}

}  // namespace felm
