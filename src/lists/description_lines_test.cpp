#include "lists/description_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace felm {
namespace {

std::vector<std::string> Lines(const DescriptionLines& lines) {
  std::vector<std::string> out;
  for (size_t k = 1; k <= lines.count(); ++k) out.push_back(lines.line(k));
  return out;
}

std::vector<std::string> Format(std::string_view text, size_t width = 45, size_t indent = 30) {
  DescriptionLines lines;
  lines.Format(text, width, indent);
  return Lines(lines);
}

TEST(DescriptionWidthTest, FourColumnLayouts) {
  struct Case {
    bool counters;
    bool wide;
    size_t width;
    size_t indent;
  };
  for (const Case& c : {Case{false, false, 45, 30}, Case{false, true, 44, 31},
                        Case{true, false, 39, 36}, Case{true, true, 38, 37}}) {
    SCOPED_TRACE(testing::Message() << c.counters << c.wide);
    EXPECT_EQ(DescriptionWidth(c.counters, c.wide), c.width);
    EXPECT_EQ(ContinuationIndent(c.counters, c.wide), c.indent);
  }
}

TEST(AppendTidiedTest, JoinsLinesAndFoldsSpaces) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"one\r\ntwo", "one two"}, {"one \r\n two", "one two"},
      {"a  b   c", "a b c"},     {"lone\rcr and lone\nlf", "lone\rcr and lone\nlf"},
      {"\r\r\n\n", "\r \n"},     {"  ", " "},
  };
  for (const Case& c : cases) {
    std::string out = "  ";  // spaces already there do not fold
    AppendTidied(out, c.in);
    EXPECT_EQ(out, "  " + c.out) << c.in;
  }
}

TEST(DescriptionLinesTest, WrapsAtTheLastSpace) {
  std::string text = "The quick brown fox jumps over the lazy dog and runs far away";
  EXPECT_EQ(Format(text), (std::vector<std::string>{"The quick brown fox jumps over the lazy dog ",
                                                    std::string(30, ' ') + "and runs far away"}));
}

TEST(DescriptionLinesTest, FullLineWithoutSpaceLeavesALineOfSpaces) {
  std::string text(45, 'x');
  EXPECT_EQ(Format(text), (std::vector<std::string>{text, std::string(30, ' ')}));
}

TEST(DescriptionLinesTest, HardCutInsideALongWord) {
  std::string text(50, 'y');
  EXPECT_EQ(Format(text),
            (std::vector<std::string>{std::string(45, 'y'), std::string(30, ' ') + "yyyyy"}));
}

TEST(DescriptionLinesTest, TidiesEachLine) {
  EXPECT_EQ(Format("First line\r\nsecond line"),
            (std::vector<std::string>{"First line second line"}));
  EXPECT_EQ(Format("two  spaces"), (std::vector<std::string>{"two spaces"}));
  EXPECT_EQ(Format(""), (std::vector<std::string>{""}));
}

TEST(DescriptionLinesTest, ControlZIsDroppedAndNotCounted) {
  std::string text = std::string(44, 'a') + "\x1A" + "b";
  EXPECT_EQ(Format(text),
            (std::vector<std::string>{std::string(44, 'a') + "b", std::string(30, ' ')}));
}

TEST(DescriptionLinesTest, ContinuationKeepsItsTidiedLeadingSpace) {
  // The break leaves CR LF at the front of the next line; it becomes a space
  // after the indentation.
  std::string text = std::string(40, 'a') + " bbbb\r\ncc";
  EXPECT_EQ(Format(text), (std::vector<std::string>{std::string(40, 'a') + " ",
                                                    std::string(30, ' ') + "bbbb cc"}));
}

TEST(DescriptionLinesTest, NarrowColumnUsesItsIndent) {
  std::string text(39, 'z');
  EXPECT_EQ(Format(text, 38, 37),
            (std::vector<std::string>{std::string(38, 'z'), std::string(37, ' ') + "z"}));
}

TEST(DescriptionLinesTest, KeepsEveryLineOfAVeryLongDescription) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += std::string(44, 'w') + " ";
  DescriptionLines lines;
  lines.Format(text, 45, 30);
  ASSERT_EQ(lines.count(), 151u);
  EXPECT_EQ(lines.line(150), std::string(30, ' ') + std::string(44, 'w') + " ");
  EXPECT_EQ(lines.line(151), std::string(30, ' '));
  // Reuse for a short entry forgets the long one.
  lines.Format("short", 45, 30);
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{"short"}));
}

// The rules as the list format states them, byte by byte: a pending text, a
// column counter, breaks when the counter reaches W; tidying replaces CR LF
// pairs one at a time and then removes one space of each adjacent pair.
std::string ReferenceTidy(std::string line) {
  for (size_t at; (at = line.find("\r\n")) != std::string::npos;) {
    line[at] = ' ';
    line.erase(at + 1, 1);
  }
  for (size_t at; (at = line.find("  ")) != std::string::npos;) line.erase(at, 1);
  return line;
}

std::vector<std::string> ReferenceFormat(std::string_view used, size_t width, size_t indent) {
  std::vector<std::string> lines;
  std::string pending;
  size_t column = 0;
  auto place = [&](std::string line) {
    line = ReferenceTidy(line);
    if (!lines.empty()) line = std::string(indent, ' ') + line;
    lines.push_back(line);
  };
  for (char c : used) {
    if (c == 0x1A) continue;
    pending += c;
    ++column;
    if (column == width) {
      size_t last_space = pending.rfind(' ');
      if (last_space == std::string::npos) {
        place(pending);
        pending.clear();
      } else {
        place(pending.substr(0, last_space + 1));
        pending.erase(0, last_space + 1);
      }
      column = pending.size();
    }
  }
  place(pending);
  return lines;
}

TEST(DescriptionLinesTest, AgreesWithTheByteByByteRules) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', ' ', ' ', '\r', '\n', 0x1A, 'c'};
  DescriptionLines lines;
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 300, ' ');
    // Every other round has long words, so that lines are also cut hard.
    bool long_words = round % 2 == 1;
    for (char& c : text) {
      c = long_words && random() % 30 != 0 ? 'x' : alphabet[random() % sizeof(alphabet)];
    }
    size_t width = 38 + random() % 8;
    lines.Format(text, width, 30);
    ASSERT_EQ(Lines(lines), ReferenceFormat(text, width, 30)) << round;
  }
}

// The entry writer's one-piece form must hold exactly the lines Format
// makes. Sparse specials leave most lines without anything to tidy, so that
// both the copied and the tidied lines and the pairs split by a break are
// seen.
TEST(DescriptionLinesTest, AppendFormattedWritesTheSameLines) {
  std::mt19937 random(11);
  const char specials[] = {' ', ' ', '\r', '\n', 0x1A};
  DescriptionLines lines;
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 400, 'w');
    for (char& c : text) {
      unsigned pick = random() % 40;
      if (pick < 6) c = ' ';
      if (pick == 6) c = specials[random() % sizeof(specials)];
    }
    if (round % 3 == 0 && text.size() > 2) text.replace(random() % (text.size() - 1), 2, "\r\n");
    size_t width = 38 + random() % 8;
    size_t indent = round % 50 == 0 ? 70 : 30 + random() % 8;
    std::string want = "PREFIX ";
    std::vector<std::string> reference = ReferenceFormat(text, width, indent);
    for (size_t k = 0; k < reference.size(); ++k) want += reference[k] + "\r\n";
    std::string got = "PREFIX ";
    lines.AppendFormatted(got, text, width, indent);
    ASSERT_EQ(got, want) << round;
  }
}

// Every length around the 16-byte blocks the search works in, with the
// specials at every place, the last byte and the block edges included.
TEST(AppendTidiedTest, AgreesWithTheRulesAtEveryLength) {
  std::mt19937 random(5);
  const char alphabet[] = {'a', 'a', 'a', ' ', ' ', '\r', '\n'};
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 100, 'a');
    for (char& c : text) c = alphabet[random() % sizeof(alphabet)];
    std::string got = "x ";
    AppendTidied(got, text);
    ASSERT_EQ(got, "x " + ReferenceTidy(text)) << round;
    EXPECT_EQ(NeedsTidying(text), ReferenceTidy(text) != text || text.find('\r') != std::string::npos)
        << round;
  }
}

}  // namespace
}  // namespace felm
