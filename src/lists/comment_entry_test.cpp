/*
 * Pins down where a comment entry is broken and which of its lines are tidied, by comparing the
 * whole list text, CR LF included.
 */
#include "lists/comment_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

std::string Comment(std::string_view text) {
  StringListOutput out;
  std::string pending;
  std::string line;
  WriteCommentEntry(out, text, pending, line);
  return out.text();
}

TEST(CommentEntryTest, WritesTextAsItStands) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", "\r\n"},
      {"--- Games ---", "--- Games ---\r\n"},
      // The last line is not tidied: spaces and the 0x1A byte stay.
      {"two  spaces \x1A here", "two  spaces \x1A here\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Comment(c.in), c.out) << c.in;
}

TEST(CommentEntryTest, BreaksAtTheLastSpaceAndTidies) {
  std::string first = "Words  and " + std::string(60, 'x') + " more";  // 76 characters
  // The 80th character is the i of "tail". The last space before it is the 77th, so 77 characters
  // are taken, and tidying makes one space of the two after "Words".
  std::string text = first + " tail text";
  EXPECT_EQ(Comment(text), "Words and " + std::string(60, 'x') + " more \r\ntail text\r\n");
}

TEST(CommentEntryTest, LongRunWithoutSpaceIsCutNotDropped) {
  std::string text(200, 'q');
  // Each break comes at 80 characters and carries one q over; 200 - 2 * 79 leaves 42.
  EXPECT_EQ(Comment(text), std::string(79, 'q') + "\r\n" + std::string(79, 'q') + "\r\n" +
                               std::string(42, 'q') + "\r\n");
}

TEST(CommentEntryTest, EightyCharactersWithoutSpace) {
  EXPECT_EQ(Comment(std::string(80, 'r')), std::string(79, 'r') + "\r\nr\r\n");
  EXPECT_EQ(Comment(std::string(79, 'r')), std::string(79, 'r') + "\r\n");
}

TEST(CommentEntryTest, SpaceAsEightiethCharacterEndsTheLine) {
  // The break takes all 80 characters. Tidying keeps a single space, so the line ends in it and is
  // 80 long.
  std::string text = std::string(79, 's') + " next";
  EXPECT_EQ(Comment(text), std::string(79, 's') + " \r\nnext\r\n");
}

}  // namespace
}  // namespace felm
