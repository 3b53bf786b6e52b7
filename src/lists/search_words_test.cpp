/*
 * Runs the word splitter over short CP437 texts and checks the piece names and the letter list
 * that the search page must agree with.
 */
#include "lists/search_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace felm {
namespace {

// Each word is copied because the view handed to the callback is valid only until the next call.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  ForEachSearchWord(text, [&](std::string_view word) { words.emplace_back(word); });
  return words;
}

TEST(SearchWordsTest, SplitsAsTheSearchPageDoes) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"UTIL0001.ZIP", {"util0001", "zip"}},
      {"Fast  DOS-editor, v2.1!\r\nNew", {"fast", "dos", "editor", "v2", "1", "new"}},
      // CP437 letters are word characters and keep their case; the
      // currency signs between them and box characters separate words.
      {"Caf\x82 \x80" "A\x9B" "b\xC4\xCD" "c\xE0\xE1", {"caf\x82", "\x80" "a", "b", "c\xE0\xE1"}},
      {std::string("\x1A\0x\x7F" "y", 5), {"x", "y"}},
      {std::string(40, 'A') + " b", {std::string(kMaxSearchWord, 'a'), "b"}},
      {"", {}},
      {" .,;: ", {}},
  };
  // The 40 letters come back as one word of 32: the rest of a long run is skipped and does not
  // start a second word.
  for (const Case& c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
}

TEST(SearchWordsTest, PieceKeys) {
  EXPECT_EQ(SearchPieceKey("util0001"), "ut");
  EXPECT_EQ(SearchPieceKey("a"), "a");
  EXPECT_EQ(SearchPieceKey("2k"), "2k");
  EXPECT_EQ(SearchPieceKey("\x82t\x82"), "_t");
  EXPECT_EQ(SearchPieceKey("t\x82"), "t_");
}

TEST(SearchWordsTest, LettersForTheScriptAreUtf8) {
  std::string letters = SearchWordLettersUtf8();
  // Bytes 0x80 and 0x81 come first, and each becomes two bytes of UTF-8, hence the four compared
  // here.
  EXPECT_EQ(letters.substr(0, 4), "\xC3\x87\xC3\xBC");  // Ç ü
  EXPECT_EQ(letters.find("\xC2\xA2"), std::string::npos);  // no ¢
  EXPECT_NE(letters.find("\xCE\xB1"), std::string::npos);  // α
}

}  // namespace
}  // namespace felm
