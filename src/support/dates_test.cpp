/*
 * Checks the date texts, the packed date-time and the new-files cut-off, mostly through tables of
 * inputs and expected results. Date and Today build the two kinds of input, a packed value and a
 * clock reading. Expected cut-offs are packed by the same PackDosDateTime that the code under test
 * uses, so the cut-off tests lean on the first test, which compares the packed bits with shifts
 * written out by hand.
 */
#include "support/dates.h"

#include <gtest/gtest.h>

#include "support/text.h"

namespace felm {
namespace {

// The time defaults to midnight, which is also the time a cut-off carries.
DosDateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return PackDosDateTime({year, month, day, hour, minute, second});
}

LocalDateTime Today(int year, int month, int day) {
  LocalDateTime now;
  now.year = year;
  now.month = month;
  now.day = day;
  now.hour = 17;  // the time of day must not move the cut-off
  now.minute = 42;
  return now;
}

TEST(DatesTest, PackAndUnpackSplitTheFields) {
  // The year is stored as 1994 - 1980 = 14 and the seconds as 58 / 2 = 29. An odd second would
  // come back one lower, so an even one is needed for the round trip.
  DosDateTime value = Date(1994, 3, 5, 13, 7, 58);
  EXPECT_EQ(static_cast<uint32_t>(value),
            (14u << 25) | (3u << 21) | (5u << 16) | (13u << 11) | (7u << 5) | 29u);
  DateFields back = UnpackDosDateTime(value);
  EXPECT_EQ(back.year, 1994);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 5);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.minute, 7);
  EXPECT_EQ(back.second, 58);
  // The last years a DOS date holds set the sign bit.
  EXPECT_LT(Date(2044, 1, 1), 0);
  // 2107 - 1980 = 127 fills all seven year bits, so unpacking must treat the value as unsigned or
  // the year would come out negative.
  EXPECT_EQ(UnpackDosDateTime(Date(2107, 12, 31)).year, 2107);
}

TEST(DatesTest, MonthNames) {
  EXPECT_EQ(MonthNames(1), "Jan");
  EXPECT_EQ(MonthNames(5), "May");
  EXPECT_EQ(MonthNames(12), "Dec");
}

// The run-time error ends the process with its number as the exit code, so each call runs in a
// child process. LogDateText reaches the same check through MonthNames.
TEST(DatesDeathTest, MonthOutOfRangeIsTheRangeCheckError) {
  EXPECT_EXIT(MonthNames(0), testing::ExitedWithCode(201), "");
  EXPECT_EXIT(MonthNames(13), testing::ExitedWithCode(201), "");
  EXPECT_EXIT(LogDateText(13, 1), testing::ExitedWithCode(201), "");
}

// The zeros go in front of the whole text, sign included, so -5 at width 3 becomes "0-5". A width
// of zero or less adds nothing.
TEST(DatesTest, ZeroPadNeverCuts) {
  const struct {
    int32_t value, width;
    const char* expected;
  } cases[] = {
      {7, 2, "07"}, {123, 2, "123"}, {-5, 3, "0-5"}, {5, 0, "5"}, {0, 1, "0"}, {-5, -3, "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.value, c.width), c.expected) << c.value;
}

TEST(DatesTest, FixedTexts) {
  LocalDateTime now = Today(1995, 12, 5);
  now.hour = 9;
  now.minute = 5;
  now.second = 3;
  EXPECT_EQ(ClockTimeText(now), "09:05:03");
  EXPECT_EQ(NamedMonthDateText(1995, 12, 5), "05-Dec-95");
  EXPECT_EQ(LogDateText(12, 5), "05 Dec");
  EXPECT_EQ(DateStyleText("Eur", 1994, 3, 5), "05-03-94");
  EXPECT_EQ(DateStyleText("Ame", 1994, 3, 5), "03-05-94");
  EXPECT_EQ(DateStyleText("Jap", 2003, 3, 5), "03-03-05");
  // 2748 is 0xABC and 16 is 0x10; both halves are filled to four digits.
  EXPECT_EQ(AddressText(2748, 16), "0ABC:0010");
  EXPECT_EQ(AddressText(0xFFFF, 0), "FFFF:0000");
}

TEST(DatesTest, EntryDateText) {
  const struct {
    DosDateTime value;
    const char* format;
    const char* expected;
    bool wide;
  } cases[] = {
      {Date(1994, 3, 5), "", "05-03-94", false},
      {Date(1994, 3, 5), "DD-MM-YY", "05-03-94", false},
      {Date(1994, 3, 5), "dd-mm-yy", "05-03-94", false},  // only upper case is a format
      {Date(1994, 3, 5), "YY-MM-DD", "94-03-05", false},
      {Date(1994, 3, 5), "MM-DD-YY", "03-05-94", false},
      {Date(1994, 3, 5), "DD-MMM-YY", "05-Mar-94", true},
      {Date(2003, 11, 30), "DD-MMM-YY", "30-Nov-03", true},
      {Date(2003, 11, 30), "YY-MM-DD", "03-11-30", false},
      {Date(2003, 11, 30), "MM-DD-YY", "11-30-03", false},
      // Broken fields from the file database.
      {Date(1994, 0, 5), "DD-MMM-YY", "05-Jan-94", true},
      {Date(1994, 13, 5), "DD-MM-YY", "05-01-94", false},
      {Date(1994, 15, 5), "DD-MMM-YY", "05-Jan-94", true},
      {Date(1994, 3, 0), "DD-MM-YY", "01-03-94", false},
      {0, "DD-MM-YY", "01-01-80", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so the check below fails if the call leaves
    // the flag unwritten.
    bool wide = !c.wide;
    EXPECT_EQ(EntryDateText(c.value, c.format, &wide), c.expected) << c.format;
    EXPECT_EQ(wide, c.wide) << c.format;
  }
}

// The cases cross month and year ends in both directions and the leap days of 1996 and 2000. Five
// days before 5 January 1980 is 31 December 1979, which no DOS date can hold, so the result is 0;
// four days before is still 1 January 1980 and packs normally.
TEST(DatesTest, NewFilesCutoffCountsCalendarDays) {
  const struct {
    LocalDateTime today;
    int16_t days;
    DosDateTime expected;
  } cases[] = {
      {Today(1994, 3, 5), 7, Date(1994, 2, 26)},
      {Today(1994, 3, 5), 0, Date(1994, 3, 5)},
      {Today(1994, 3, 5), -7, Date(1994, 3, 12)},
      {Today(1994, 3, 5), 400, Date(1993, 1, 29)},
      {Today(1994, 1, 10), 9, Date(1994, 1, 1)},
      {Today(1994, 1, 10), 10, Date(1993, 12, 31)},
      {Today(1994, 1, 10), 14, Date(1993, 12, 27)},
      {Today(1994, 1, 10), 45, Date(1993, 11, 26)},
      {Today(1993, 12, 31), -1, Date(1994, 1, 1)},
      {Today(1994, 3, 1), 1, Date(1994, 2, 28)},
      {Today(1996, 3, 1), 1, Date(1996, 2, 29)},
      {Today(2000, 3, 1), 1, Date(2000, 2, 29)},
      {Today(1996, 2, 28), -1, Date(1996, 2, 29)},
      {Today(1980, 1, 5), 4, Date(1980, 1, 1)},
      {Today(1980, 1, 5), 5, 0},
      {Today(1994, 3, 5), 32767, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeNewFilesCutoff(c.days, c.today), c.expected)
        << c.today.year << "-" << c.today.month << "-" << c.today.day << " minus " << c.days;
  }
}

// The cut-off is 26 February at midnight and the comparison is strict. A file stamped exactly then
// is old, and one stamped two seconds later, the smallest step a DOS time can hold, is new.
TEST(DatesTest, CutoffSeparatesOldFromNewFiles) {
  DosDateTime cutoff = ComputeNewFilesCutoff(7, Today(1994, 3, 5));
  EXPECT_FALSE(Date(1994, 2, 25, 23, 59, 58) > cutoff);
  EXPECT_FALSE(Date(1994, 2, 26) > cutoff);
  EXPECT_TRUE(Date(1994, 2, 26, 0, 0, 2) > cutoff);
  EXPECT_TRUE(Date(1994, 3, 1) > cutoff);
}

TEST(DatesTest, CutoffFrom2044OnMakesEveryFileNew) {
  // 40000 reads as -25536 days: February 2064, a date that packs negative.
  const DosDateTime cutoffs[] = {
      ComputeNewFilesCutoff(TextToInt16("40000"), Today(1994, 3, 5)),
      ComputeNewFilesCutoff(-1, Today(2043, 12, 31)),
      ComputeNewFilesCutoff(-32768, Today(2100, 1, 1)),
  };
  // The second cut-off falls on 1 January 2044, the first day past the limit, and the third lands
  // beyond 2107, where packing would overflow the year bits. All three become the lowest signed
  // value, so even the 2064 file date, itself negative, compares greater.
  for (DosDateTime cutoff : cutoffs) {
    EXPECT_LT(cutoff, 0);
    EXPECT_TRUE(Date(1980, 1, 1, 0, 0, 2) > cutoff);
    EXPECT_TRUE(Date(1994, 3, 5) > cutoff);
    EXPECT_TRUE(Date(2043, 12, 31, 23, 59, 58) > cutoff);
    EXPECT_TRUE(Date(2064, 2, 3) > cutoff);
  }
  // The last day of 2043 still packs as a positive number and is returned as an ordinary cut-off.
  EXPECT_EQ(ComputeNewFilesCutoff(0, Today(2043, 12, 31)), Date(2043, 12, 31));
}

}  // namespace
}  // namespace felm
