/*
 * Checks that the test clock carries seconds through to the year and handles a leap day.
 */
#include "platform/fake_clock.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

TEST(FakeClockTest, AdvancesAcrossDayMonthAndYear) {
  FakeClock clock(LocalDateTime{2023, 12, 31, 23, 59, 30, 50});
  clock.AdvanceEachCall(45);
  LocalDateTime first = clock.Now();
  // The first reading moved the clock on by 45 seconds: 23:59:75 becomes 00:00:15 on 1 January
  // 2024.
  LocalDateTime second = clock.Now();
  EXPECT_EQ(first.year, 2023);
  EXPECT_EQ(first.second, 30);
  EXPECT_EQ(first.hundredths, 50);
  EXPECT_EQ(second.year, 2024);
  EXPECT_EQ(second.month, 1);
  EXPECT_EQ(second.day, 1);
  EXPECT_EQ(second.hour, 0);
  EXPECT_EQ(second.minute, 0);
  EXPECT_EQ(second.second, 15);

  clock.Set(LocalDateTime{2024, 2, 28, 23, 0, 0, 0});
  // With a zero step, only Advance moves the time.
  clock.AdvanceEachCall(0);
  clock.Advance(3600);
  EXPECT_EQ(clock.Now().day, 29);  // a leap year
}

}  // namespace
}  // namespace felm
