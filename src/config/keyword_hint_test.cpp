#include "config/keyword_hint.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

TEST(KeywordHintTest, NamesTheKeywordMostLikelyMeant) {
  struct Case {
    const char* line;
    const char* hint;
  } cases[] = {
      // Misspelt: a letter missing, added, replaced or two swapped.
      {"INCLUDE_FAREA 1-4", "did you mean INCLUDE_FAREAS?"},
      {"OUTPT_NEWFILES NEW.TXT", "did you mean OUTPUT_NEWFILES?"},
      {"OUTPUT_NEWFILE E:\\LISTS\\NEW.TXT", "did you mean OUTPUT_NEWFILES?"},
      {"INCLDUE_FGROUPS 2", "did you mean INCLUDE_FGROUPS?"},
      {"NEW_DAY 7", "did you mean NEW_DAYS?"},
      // Keywords are case-sensitive and start the line.
      {"include_fareas 1", "did you mean INCLUDE_FAREAS?"},
      {"  INCLUDE_FAREAS 2", "did you mean INCLUDE_FAREAS?"},
      {"\tArchiver zip", "did you mean ARCHIVER?"},
      // The keyword itself, but not followed by one space.
      {"ARCHIVER", "write 'ARCHIVER ' with a space to turn the archiver off"},
      {"NEW_DAYS", "NEW_DAYS needs a space and its value"},
      {"INCLUDE_FAREAS\t1-4", "write a space, not a tab, after INCLUDE_FAREAS"},
      {"*** ", "a section ends with a line of just ***"},
      {"  ***", "a section ends with a line of just ***"},
      // Nothing near: no hint rather than a wild guess.
      {"ZIP_EVERYTHING Yes", ""},
      {"INCLUDE 1-4", ""},
      {"hello", ""},
      {"", ""},
      {"    ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeywordHint(c.line), c.hint) << c.line;
}

TEST(KeywordHintTest, AVeryLongLineIsNoKeyword) {
  EXPECT_EQ(KeywordHint(std::string(100000, 'A')), "");
  EXPECT_EQ(KeywordHint(std::string(30000, 'A') + " INCLUDE_FAREAS 1"), "");
}

}  // namespace
}  // namespace felm
