/*
 * Compares the padding, centring, trimming, cutting and number functions of the text library with
 * literal expected results. The field tests and the 32-bit parser walk through tables of cases,
 * and their failure messages carry the input text so that the failing row can be found. The tests
 * share no state and can run in any order.
 */
#include "support/text.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

struct FieldCase {
  const char* text;
  size_t width;
  char fill;
  const char* expected;
};

TEST(TextTest, PadRightFillsOrCutsOnTheRight) {
  const FieldCase cases[] = {
      {"ABC", 5, ' ', "ABC  "}, {"ABC", 2, ' ', "AB"},  {"ABC", 0, ' ', ""},
      {"", 3, '.', "..."},      {"ABC", 3, '.', "ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadRight(c.text, c.width, c.fill), c.expected) << c.text;
}

TEST(TextTest, PadLeftFillsOnTheLeftButCutsOnTheRight) {
  const FieldCase cases[] = {
      {"ABC", 5, ' ', "  ABC"}, {"ABCDEF", 4, ' ', "ABCD"}, {"ABC", 0, ' ', ""},
      {"7", 3, '0', "007"},     {"ABC", 3, ' ', "ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadLeft(c.text, c.width, c.fill), c.expected) << c.text;
}

TEST(TextTest, CenterTextPutsTheOddCharacterOnTheRight) {
  // With "AB" in 5 there are three fill characters, one on the left and two on the right. Cutting
  // splits the same way: "ABCDEFG" in 4 loses one character on the left and two on the right,
  // which leaves "BCDE".
  const FieldCase cases[] = {
      {"AB", 5, '-', "-AB--"},    {"AB", 6, '-', "--AB--"},  {"ABCDEFG", 4, ' ', "BCDE"},
      {"ABCDEF", 4, ' ', "BCDE"}, {"ABCDE", 4, ' ', "ABCD"}, {"", 3, '*', "***"},
      {"ABC", 0, ' ', ""},        {"ABC", 3, ' ', "ABC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CenterText(c.text, c.width, c.fill), c.expected) << c.text << " in " << c.width;
  }
}

TEST(TextTest, UpperCaseChangesOnlyAsciiLetters) {
  // 0x84 is a-umlaut in CP437 and must stay as it is.
  const std::string a_umlaut = "\x84";
  // The byte is joined on at run time because b and c are hex digits and would be read as part of
  // the escape in "\x84bc".
  EXPECT_EQ(UpperCase(a_umlaut + "bc"), a_umlaut + "BC");
  EXPECT_EQ(UpperCase("felm.cfg_{z}"), "FELM.CFG_{Z}");
}

TEST(TextTest, TrimRemovesOnlySpaces) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\tab "), "\tab");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(TextTest, PartsAndCut) {
  EXPECT_EQ(LeftPart("ABCDE", 2), "AB");
  EXPECT_EQ(LeftPart("AB", 5), "AB");
  EXPECT_EQ(RightPart("1994", 2), "94");
  EXPECT_EQ(RightPart("5", 2), "5");
  EXPECT_EQ(Cut(std::string(300, 'x'), kTextCapacity).size(), 255u);
  EXPECT_EQ(Cut("short", kPathCapacity), "short");
}

TEST(TextTest, NumberTextHasNoPadding) {
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-42), "-42");
  EXPECT_EQ(NumberText(int64_t{5000000000}), "5000000000");
}

// Hex digits may fill all 32 bits, so $FFFFFFFF is -1, while a decimal number outside the signed
// range gives 0. Leading zeros do not count towards the size.
TEST(TextTest, TextToInt32) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"42", 42},
      {"   42", 42},
      {"-5", -5},
      {"+7", 7},
      {"$1f", 31},
      {"$1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$100000000", 0},
      {"$0000000001", 1},
      {"12abc", 0},
      {"12 ", 0},
      {"-", 0},
      {"+", 0},
      {"$", 0},
      {"1e3", 0},
      {"- 5", 0},
      {"   ", 0},
      {"\t5", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt32(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextTest, TextToInt16TakesTheLowSixteenBits) {
  // 70000 - 65536 = 4464. Below, 40000 has bit 15 set and becomes 40000 - 65536 = -25536.
  EXPECT_EQ(TextToInt16("70000"), 4464);
  EXPECT_EQ(TextToInt16("40000"), -25536);
  EXPECT_EQ(TextToInt16("-7"), -7);
  EXPECT_EQ(TextToInt16("$1f"), 31);
  EXPECT_EQ(TextToInt16("12 "), 0);
}

}  // namespace
}  // namespace felm
