// The pager's screens and keys on a screen in memory: title and status rows,
// the introduction, movement, the boxes, the colours.
#include <gtest/gtest.h>

#include <string>

#include "viewer_test_support.h"

namespace felm::viewer_test {
namespace {

std::string Centred(const std::string& text) {
  std::string row(80, ' ');
  row.replace((80 - text.size()) / 2, text.size(), text);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string Status(const std::string& name, int line) {
  std::string number = std::to_string(line);
  std::string row = "  File : " + name + std::string(12 - name.size(), ' ') +
                    "            Press F1 for Help                 Line : " +
                    std::string(5 - number.size(), ' ') + number + " ";
  return row.substr(0, 80);
}

class PagerTest : public ::testing::Test {
 protected:
  // Runs the viewer on LIST.EXE made from `layout` with `keys` after the
  // introduction's key.
  int Page(const ListSpec& layout, std::vector<unsigned> keys) {
    std::string file = dir_.Write("LIST.EXE", ViewerFile(layout));
    keys.insert(keys.begin(), kEnter);
    session_.host.Keys(keys);
    return session_.Run(file);
  }
  VirtualViewerHost& host() { return session_.host; }
  // The screen when the pager waited for its k-th key (0 = the first).
  const std::string& Shot(size_t k) { return session_.shots.at(k + 1); }
  const std::string& Row2(size_t k) { return session_.second_rows.at(k + 1); }
  static std::string ShotRow(const std::string& shot, int row) {
    size_t at = 0;
    for (int r = 1; r < row; ++r) at = shot.find('\n', at) + 1;
    return shot.substr(at, shot.find('\n', at) - at);
  }

  TempDir dir_;
  Session session_;
};

TEST_F(PagerTest, TitleRowByKindAndBbsName) {
  struct Case {
    int kind;
    std::string bbs;
    std::string title;
  } cases[] = {
      {1, "The Byte Barn", "An allfileslisting from The Byte Barn"},
      {2, "The Byte Barn", "A newfileslisting from The Byte Barn"},
      {1, "", "Quorvel v1.01"},
      {2, "", "Quorvel v1.01"},
      {7, "The Byte Barn", ""},
      // Only the first 49 characters of a site string are kept, and the
      // strings after it are still found.
      {2, std::string(60, 'B'), "A newfileslisting from " + std::string(49, 'B')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ListSpec layout;
    layout.kind = c.kind;
    layout.bbs_name = c.bbs;
    layout.text = NumberedLines(3);
    Session session;
    TempDir dir;
    session.host.Keys({kEnter});
    EXPECT_EQ(session.Run(dir.Write("LIST.EXE", ViewerFile(layout))), 0);
    EXPECT_EQ(ShotRow(session.shots.at(1), 1), Centred(c.title));
    EXPECT_EQ(ShotRow(session.shots.at(1), 2), "Entry 1");
  }
}

TEST_F(PagerTest, IntroductionFirstPageAndStatusRow) {
  ListSpec layout;
  layout.text = NumberedLines(100);
  EXPECT_EQ(Page(layout, {}), 0);
  const std::vector<std::string> intro = {
      "",
      "Quorvel v1.01",
      "",
      "The sysop of this BBS has chosen to create an EXE-file of his/hers",
      "all/newfileslisting with FELM (Tessarine).",
      "This EXE-file contains an internal lister so you can scroll through",
      "this list without firing up some kind of editor.",
      "",
      "If you don't want to use this lister you may export the contents of",
      "this file to a text-file by entering: LIST.EXE /x",
      "Then the file LIST.TXT will be created which you can",
      "list/view or whatever using your favourite program for that purpose.",
      "",
      "<Press a key to continue>",
      "",
      "",
  };
  EXPECT_EQ(host().console(), intro);
  // Rows 2 to 24 show the first 23 lines; the 24th is read ahead.
  for (int row = 2; row <= 24; ++row)
    EXPECT_EQ(ShotRow(Shot(0), row), "Entry " + std::to_string(row - 1));
  EXPECT_EQ(ShotRow(Shot(0), 25) + std::string(80 - ShotRow(Shot(0), 25).size(), ' '),
            Status("LIST.EXE", 25));
  EXPECT_EQ(host().Attribute(1, 25), 0x1F);
  EXPECT_EQ(host().Attribute(1, 1), 0x1F);
  EXPECT_EQ(host().Attribute(1, 2), 0x07);
}

TEST_F(PagerTest, EmptyListSkipsThePager) {
  ListSpec layout;
  EXPECT_EQ(Page(layout, {}), 0);
  EXPECT_EQ(host().pager_runs(), 0);
  EXPECT_EQ(host().keys_read(), 1);
}

TEST_F(PagerTest, MovementKeys) {
  ListSpec layout;
  layout.text = NumberedLines(100);
  struct Step {
    unsigned key;
    int top;        // the line on row 2 afterwards
    int bottom;     // the line on row 24
    int line;       // the status row's line number
    int beeps;      // beeps so far
  } steps[] = {
      {kUp, 1, 23, 25, 1},        // no earlier line
      {kDown, 2, 24, 26, 1},
      {kPgDn, 25, 47, 49, 1},     // the line after the last visible one
      {kPgUp, 2, 24, 26, 1},      // back by 2 x 24 - 1 lines
      {kPgUp, 1, 23, 25, 1},      // not before line 1
      {kHome, 1, 23, 25, 2},      // already on the first page
      {kEnd, 78, 100, 101, 2},    // the last line on the bottom row
      {kDown, 78, 100, 101, 3},   // at the end: beep, nothing moves
      {kPgDn, 78, 100, 101, 4},
      {kUp, 77, 99, 101, 4},     // the last line stays in the slots
      {kHome, 1, 23, 25, 4},
  };
  std::vector<unsigned> keys;
  for (const Step& s : steps) keys.push_back(s.key);
  Page(layout, keys);
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const std::string& shot = Shot(i + 1);
    EXPECT_EQ(ShotRow(shot, 2), "Entry " + std::to_string(steps[i].top));
    EXPECT_EQ(ShotRow(shot, 24), "Entry " + std::to_string(steps[i].bottom));
    EXPECT_EQ(ShotRow(shot, 25).substr(74, 5),
              std::string(5 - std::to_string(steps[i].line).size(), ' ') +
                  std::to_string(steps[i].line));
  }
  EXPECT_EQ(host().beeps(), steps[std::size(steps) - 1].beeps);
}

TEST_F(PagerTest, DownAtTheEndBringsTheReadAheadLineOnTheBottomRow) {
  ListSpec layout;
  layout.text = NumberedLines(24);  // exactly one page of slots
  Page(layout, {kDown});
  EXPECT_EQ(ShotRow(Shot(0), 24), "Entry 23");
  EXPECT_EQ(ShotRow(Shot(1), 2), "Entry 2");
  EXPECT_EQ(ShotRow(Shot(1), 24), "Entry 24");
  EXPECT_EQ(host().beeps(), 1);
}

TEST_F(PagerTest, ShortListNeverMoves) {
  ListSpec layout;
  layout.text = NumberedLines(5);
  Page(layout, {kDown, kPgDn, kUp, kPgUp, kHome, kEnd, kQ});
  for (size_t k = 1; k <= 7; ++k) {
    EXPECT_EQ(ShotRow(Shot(k), 2), "Entry 1");
    EXPECT_EQ(ShotRow(Shot(k), 6), "Entry 5");
  }
  // Down, PgDn, Up, PgUp, Home and an unknown key beep; End does not.
  EXPECT_EQ(host().beeps(), 6);
}

TEST_F(PagerTest, EndStopsAtAKeyPress) {
  ListSpec layout;
  layout.text = NumberedLines(5000);
  std::string file = dir_.Write("LIST.EXE", ViewerFile(layout));
  session_.host.Keys({kEnter, kEnd});
  session_.host.PressDuring(kQ);
  session_.Run(file);
  // The run stopped at line 64 (the key test comes every 64 lines); the
  // last line read is on the bottom row.
  EXPECT_EQ(ShotRow(Shot(2), 24), "Entry 63");
}

TEST_F(PagerTest, LinesAreCutOrPaddedTo80ColumnsAndEndAtLf) {
  ListSpec layout;
  layout.text = std::string(100, 'x') + "\r\nunix line\nlone\rcr\r\n\x01\x1b[2J\r\n";
  Page(layout, {});
  EXPECT_EQ(ShotRow(Shot(0), 2), std::string(80, 'x'));
  EXPECT_EQ(ShotRow(Shot(0), 3), "unix line");
  EXPECT_EQ(ShotRow(Shot(0), 4), "lone\rcr");
  EXPECT_EQ(ShotRow(Shot(0), 5), "\x01\x1b[2J");
}

TEST_F(PagerTest, HelpBoxAndInfoBoxCoverTheScreenUntilAKey) {
  ListSpec layout;
  layout.text = NumberedLines(100);
  Page(layout, {kF1, kEsc, kI, kEsc});
  const std::string& help = Shot(1);
  EXPECT_EQ(ShotRow(help, 3).substr(23, 35),
            "\xDA" + std::string(14, '\xC4') + "Help" + std::string(15, '\xC4') + "\xBF");
  EXPECT_EQ(ShotRow(help, 5).substr(23), "\xB3  \x18     Scroll one line up       \xB3");
  EXPECT_EQ(ShotRow(help, 19).substr(23), "\xB3  F1    Help                     \xB3");
  EXPECT_EQ(ShotRow(help, 20).substr(23, 35), "\xC0" + std::string(33, '\xC4') + "\xD9");
  EXPECT_EQ(ShotRow(help, 5).substr(0, 7), "Entry 4");
  // Esc closed the box only; the page is back as it was.
  EXPECT_EQ(Shot(2), Shot(0));
  const std::string& info = Shot(3);
  EXPECT_EQ(ShotRow(info, 6).substr(4, 71),
            "\xDA" + std::string(32, '\xC4') + " Info " + std::string(31, '\xC4') + "\xBF");
  auto framed = [](const std::string& text) {
    return "\xB3   " + text + std::string(66 - text.size(), ' ') + "\xB3";
  };
  EXPECT_EQ(ShotRow(info, 8).substr(4), framed("BBSname      : The Byte Barn"));
  EXPECT_EQ(ShotRow(info, 9).substr(4), framed("Sysopname    : Sam Sysop"));
  EXPECT_EQ(ShotRow(info, 10).substr(4), framed("Phonenumber  : +1-555-0100"));
  // The advertisement lines are centred inside the frame.
  EXPECT_EQ(ShotRow(info, 12).substr(32, 15), " Open 24 hours ");
  EXPECT_EQ(ShotRow(info, 13).substr(4), framed(""));
  EXPECT_EQ(ShotRow(info, 14).substr(34, 11), " Two nodes ");
  EXPECT_EQ(Shot(4), Shot(0));
  EXPECT_EQ(host().keys_read(), 6);  // Esc in a box did not leave the pager
}

TEST_F(PagerTest, ColourKeysWrapAndAreSaved) {
  dir_.Write("FELMLIST.COL", "15\r\n7\r\n");
  ListSpec layout;
  layout.text = NumberedLines(30);
  Page(layout, {kRight, kLeft, kC});
  EXPECT_EQ(host().Attribute(1, 2), 0x00);  // 15 + 1 -> 0 on 7 + 1 -> 0
  EXPECT_EQ(dir_.Read("FELMLIST.COL"), "0\r\n0\r\n");
  EXPECT_EQ(host().Attribute(1, 25), 0x1F);  // the status row keeps its colours
}

TEST_F(PagerTest, ColourFileWithBadNumbersGivesBlackOnBlack) {
  struct Case {
    std::string file;
    uint8_t attribute;
  } cases[] = {
      {"14\r\n1\r\n", 0x1E},
      {"x\r\n2\r\n", 0x20},
      {"3", 0x03},
      {"12abc\n4\n", 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    dir.Write("FELMLIST.COL", c.file);
    ListSpec layout;
    layout.text = NumberedLines(3);
    Session session;
    session.host.Keys({kEnter});
    session.Run(dir.Write("LIST.EXE", ViewerFile(layout)));
    EXPECT_EQ(session.host.Attribute(1, 2), c.attribute);
  }
}

TEST_F(PagerTest, SmoothScrollingFollowsTheLastMove) {
  ListSpec layout;
  layout.text = NumberedLines(40);
  Page(layout, {kDown, kSpace, kUp, kSpace});
  // Down then Space: forward to the end of the list (line 40 read ahead).
  EXPECT_EQ(Row2(2), "Entry 17");
  // Up then Space: back to the first line.
  EXPECT_EQ(Row2(4), "Entry 1");
  EXPECT_GT(host().delayed_ms(), 0);
}

TEST_F(PagerTest, TallerScreensShowMoreRows) {
  ListSpec layout;
  layout.text = NumberedLines(100);
  Session session(50);
  TempDir dir;
  session.host.Keys({kEnter, kPgDn});
  session.Run(dir.Write("LIST.EXE", ViewerFile(layout)));
  EXPECT_EQ(ShotRow(session.shots.at(1), 49), "Entry 48");
  EXPECT_EQ(ShotRow(session.shots.at(2), 2), "Entry 49");
  EXPECT_EQ(ShotRow(session.shots.at(1), 50).substr(0, 9), "  File : ");
}

}  // namespace
}  // namespace felm::viewer_test
