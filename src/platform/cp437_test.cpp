#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

TEST(Cp437Test, OutputInTheLocalesCharacterSet) {
  EXPECT_EQ(Cp437ToUtf8("\x82\xC4\x01"), "é─☺");
  ASSERT_TRUE(SetOutputCharset("ISO-8859-1"));
  // é exists in Latin-1; the box line and the smiley do not: the line
  // becomes plain ASCII, the smiley "?".
  EXPECT_EQ(Cp437ToUtf8("caf\x82 \xC4\x01"), "caf\xE9 -?");
  // The C locale's set: single and double boxes in ASCII, shades and
  // letters outside ASCII "?".
  ASSERT_TRUE(SetOutputCharset("ANSI_X3.4-1968"));
  EXPECT_EQ(Cp437ToUtf8("FELM \x82"), "FELM ?");
  EXPECT_EQ(Cp437ToUtf8("\xDA\xC4\xBF\xB3\xC0\xD9 \xC9\xCD\xBB\xBA\xC8\xBC \xC3\xC5\xB4\xD1\xB0\xDB"),
            "+-+|++ +-+|++ ++++??");
  EXPECT_FALSE(SetOutputCharset("NO-SUCH-SET"));
  ASSERT_TRUE(SetOutputCharset("utf-8"));
  EXPECT_EQ(Cp437ToUtf8("\x82\xC4"), "é─");
}

}  // namespace
}  // namespace felm
