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
      // CP437 letters are word characters, their capitals lowered; the
      // currency signs between them and box characters separate words.
      {"Caf\x90 \x80"
       "A\x9B"
       "b\xC4\xCD"
       "c\xE0\xE1",
       {"caf\x82",
        "\x87"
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

// Every CP437 capital with a small letter in CP437 is lowered, on the
// block path (a word inside a short text) and the byte path (a text longer
// than the blocks take) alike; capitals without one stay.
TEST(SearchWordsTest, FoldsEveryCp437CapitalWithASmallLetter) {
  struct Case {
    const char* name;
    unsigned char capital, small;
  } cases[] = {
      {"\xC3\x87/\xC3\xA7", 0x80, 0x87}, {"\xC3\x9C/\xC3\xBC", 0x9A, 0x81},
      {"\xC3\x89/\xC3\xA9", 0x90, 0x82}, {"\xC3\x84/\xC3\xA4", 0x8E, 0x84},
      {"\xC3\x85/\xC3\xA5", 0x8F, 0x86}, {"\xC3\x86/\xC3\xA6", 0x92, 0x91},
      {"\xC3\x96/\xC3\xB6", 0x99, 0x94}, {"\xC3\x91/\xC3\xB1", 0xA5, 0xA4},
      {"\xCE\xA3/\xCF\x83", 0xE4, 0xE5}, {"\xCE\x93 stays", 0xE2, 0xE2},
      {"\xCE\xA9 stays", 0xEA, 0xEA},     {"\xC3\x9F stays", 0xE1, 0xE1},
      {"Q/q", 'Q', 'q'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchFoldByte(c.capital), c.small) << c.name;
    EXPECT_EQ(SearchFoldByte(c.small), c.small) << c.name;
    std::string word = std::string("m") + static_cast<char>(c.capital) + "LLER";
    std::string folded = std::string("m") + static_cast<char>(c.small) + "ller";
    std::string texts[] = {"x " + word + " y", std::string(3000, ' ') + word};
    for (const std::string& text : texts) {
      std::vector<std::string> expected = {folded};
      if (text[0] == 'x') expected = {"x", folded, "y"};
      EXPECT_EQ(Words(text), expected) << c.name << " in " << text.size() << " bytes";
    }
  }
  // The page gets the pairs in the same order.
  EXPECT_EQ(SearchFoldCapitalsUtf8().substr(0, 4), "\xC3\x87\xC3\x84");  // Ç Ä
  EXPECT_EQ(SearchFoldSmallsUtf8().substr(0, 4), "\xC3\xA7\xC3\xA4");    // ç ä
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
