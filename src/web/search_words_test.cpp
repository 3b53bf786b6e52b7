#include "web/search_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace felm {
namespace {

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
      {"Caf\x82 \x80"
       "A\x9B"
       "b\xC4\xCD"
       "c\xE0\xE1",
       {"caf\x82",
        "\x80"
        "a",
        "b", "c\xE0\xE1"}},
      {std::string("\x1A\0x\x7F"
                   "y",
                   5),
       {"x", "y"}},
      {std::string(40, 'A') + " b", {std::string(kMaxSearchWord, 'a'), "b"}},
      {"", {}},
      {" .,;: ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
}

// Texts up to a few KB are split from a table made 16 bytes at a time; the
// words must be those found byte by byte, whatever the bytes and wherever
// a word starts or ends against the blocks of 16 and 64, or the text's end.
TEST(SearchWordsTest, BlockSplitFindsTheWordsOfTheByteSplit) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int round = 0; round < 3000; ++round) {
    size_t size = round < 200 ? static_cast<size_t>(round) : next() % 2100;
    std::string text;
    while (text.size() < size) {
      uint32_t kind = next() % 4;
      size_t run = kind == 0 ? next() % 45 : 1 + next() % 9;
      for (size_t i = 0; i < run && text.size() < size; ++i)
        text.push_back(kind == 3 ? ' ' : static_cast<char>(next() % 256));
    }
    std::vector<std::string> byte_split;
    search_words_internal::ForEachWordByteByByte(
        text, [&](std::string_view word) { byte_split.emplace_back(word); });
    ASSERT_EQ(Words(text), byte_split) << round;
  }
  for (size_t length : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65}) {
    std::string text(length, 'Q');
    std::vector<std::string> byte_split;
    search_words_internal::ForEachWordByteByByte(
        text, [&](std::string_view word) { byte_split.emplace_back(word); });
    EXPECT_EQ(Words(text), byte_split) << length;
    EXPECT_EQ(Words(" " + text + "."), byte_split) << length;
  }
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
  EXPECT_EQ(letters.substr(0, 4), "\xC3\x87\xC3\xBC");     // Ç ü
  EXPECT_EQ(letters.find("\xC2\xA2"), std::string::npos);  // no ¢
  EXPECT_NE(letters.find("\xCE\xB1"), std::string::npos);  // α
}

}  // namespace
}  // namespace felm
