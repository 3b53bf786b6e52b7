/*
 * Runs GroupDigits, and through it AppendGroupedDigits, over a table of digit texts and their
 * expected groupings.
 */
#include "support/grouped_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

TEST(GroupDigitsTest, CommasEveryThreeDigits) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Three and six digits divide evenly, where a lead of zero would put a comma first; four, seven
  // and ten leave a lead of one.
  const Case cases[] = {{"0", "0"},
                        {"999", "999"},
                        {"1000", "1,000"},
                        {"1234567", "1,234,567"},
                        {"123456", "123,456"},
                        {"3221225472", "3,221,225,472"},
                        // Sizes are signed: a negative total groups its digits.
                        {"-1", "-1"},
                        {"-999", "-999"},
                        {"-1000", "-1,000"},
                        {"-123456", "-123,456"},
                        {"-2147483648", "-2,147,483,648"}};
  for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.in), c.out);
}

}  // namespace
}  // namespace felm
