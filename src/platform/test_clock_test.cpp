/*
 * Runs a table of texts through ParseTestNow and compares both the verdict and the resulting time,
 * written out again as text.
 */
#include "platform/test_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace felm {
namespace {

std::string Text(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

TEST(TestClockTest, TakesADayOrADayAndTimeThatADosDateHolds) {
  const struct {
    const char* text;
    const char* now;  // nullptr: refused
  } cases[] = {
      {"2026-12-20", "2026-12-20 12:00:00"},
      {"2026-12-20 23:59:58", "2026-12-20 23:59:58"},
      {"2038-01-20 03:14:08", "2038-01-20 03:14:08"},
      {"2028-02-29", "2028-02-29 12:00:00"},
      {"1980-01-01 00:00:00", "1980-01-01 00:00:00"},
      {"2107-12-31", "2107-12-31 12:00:00"},
      {"2027-02-29", nullptr},
      {"2026-13-01", nullptr},
      {"2026-12-20 24:00:00", nullptr},
      {"1979-12-31", nullptr},
      {"2108-01-01", nullptr},
      {"2026-12-2", nullptr},
      {"2026/12/20", nullptr},
      {"2026-12-20T12:00:00", nullptr},
      {"2026-12-+1", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    // A valid date that no case uses: if a refused text changed any field down to the seconds, the
    // comparison with it below would fail.
    const LocalDateTime before{1999, 9, 9, 9, 9, 9, 0};
    LocalDateTime now = before;
    EXPECT_EQ(ParseTestNow(c.text, &now), c.now != nullptr) << c.text;
    EXPECT_EQ(Text(now), c.now != nullptr ? c.now : Text(before)) << c.text;
  }
}

}  // namespace
}  // namespace felm
