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
      {kEnd, 78, 100, 101, 4},
      {kPgUp, 55, 77, 79, 4},     // the page right above: line 77 is not skipped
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

// Lists of one line less than the page holds, exactly the page's 24 slots
// (the last line read ahead below the bottom row) and one line more, with
// the keys that page at their edges. Each step gives the lines on rows 2
// and 24 (0: blank) and whether the key beeped.
TEST_F(PagerTest, PagingAtTheEdgesOfShortLists) {
  struct Step {
    unsigned key;
    int top;
    int bottom;
    bool beep;
  };
  struct Case {
    int lines;
    std::vector<Step> steps;
  } cases[] = {
      {23,
       {{kPgDn, 1, 23, true}, {kDown, 1, 23, true}, {kEnd, 1, 23, false},
        {kUp, 1, 23, true}, {kPgUp, 1, 23, true}, {kHome, 1, 23, true}}},
      {24,
       {{kPgDn, 2, 24, false},  // the read-ahead line comes onto the bottom row
        {kPgDn, 2, 24, true},   // now it is shown
        {kUp, 1, 23, false},
        {kDown, 2, 24, false},
        {kDown, 2, 24, true},
        {kHome, 1, 23, false},
        {kHome, 1, 23, true},
        {kDown, 2, 24, false},
        {kPgUp, 1, 23, false},
        {kPgUp, 1, 23, true},
        {kUp, 1, 23, true},
        {kEnd, 2, 24, false},
        {kEnd, 2, 24, false},
        {kPgUp, 1, 23, false}}},
      {25,
       {{kEnd, 3, 25, false},
        {kPgUp, 1, 23, false},
        {kPgDn, 24, 0, false},  // the line after the bottom row on top
        {kPgUp, 1, 23, false},
        {kDown, 2, 24, false},
        {kDown, 3, 25, false},
        {kDown, 3, 25, true},
        {kUp, 2, 24, false},
        {kUp, 1, 23, false},
        {kUp, 1, 23, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    ListSpec layout;
    layout.text = NumberedLines(c.lines);
    std::vector<unsigned> keys = {kEnter};
    for (const Step& step : c.steps) keys.push_back(step.key);
    TempDir dir;
    Session session;
    int beeps = 0;
    session.host.OnKeyWait([&](int k) {
      // Wait k + 2 follows step k (waits 0 and 1: introduction, first page).
      size_t step = static_cast<size_t>(k) - 2;
      if (k < 2 || step >= c.steps.size()) return;
      SCOPED_TRACE("step " + std::to_string(step));
      const Step& s = c.steps[step];
      EXPECT_EQ(session.host.RowText(2), "Entry " + std::to_string(s.top));
      EXPECT_EQ(session.host.RowText(24), s.bottom ? "Entry " + std::to_string(s.bottom) : "");
      EXPECT_EQ(session.host.beeps() - beeps, s.beep ? 1 : 0);
      beeps = session.host.beeps();
    });
    session.host.Keys(keys);
    RunViewer(&session.host, dir.Write("LIST.EXE", ViewerFile(layout)), "", false);
    EXPECT_EQ(session.host.keys_read(), static_cast<int>(c.steps.size()) + 2);
  }
}

// From any page, PgDn to the end and PgUp back to line 1 show every line of
// the list: no page skips a line, whatever the end of the list left.
TEST_F(PagerTest, PagingDownThenUpShowsEveryLine) {
  for (int lines : {1, 22, 23, 24, 25, 46, 47, 48, 70, 100}) {
    for (int downs : {0, 1, 3}) {
      SCOPED_TRACE(std::to_string(lines) + " lines, " + std::to_string(downs) + " Down first");
      ListSpec layout;
      layout.text = NumberedLines(lines);
      std::vector<unsigned> keys = {kEnter};
      for (int i = 0; i < downs; ++i) keys.push_back(kDown);
      for (int i = 0; i < 8; ++i) keys.push_back(kPgDn);
      for (int i = 0; i < 8; ++i) keys.push_back(kPgUp);
      TempDir dir;
      Session session;
      session.host.Keys(keys);
      session.Run(dir.Write("LIST.EXE", ViewerFile(layout)));
      std::vector<bool> down_pass(lines + 1), up_pass(lines + 1);
      auto note = [&](size_t wait, std::vector<bool>* seen) {
        for (int row = 2; row <= 24; ++row) {
          const std::string& text = session.screens.at(wait)[row - 1];
          if (!text.empty()) seen->at(std::stoi(text.substr(6))) = true;
        }
      };
      // Waits 1 + downs to 9 + downs follow the PgDn keys (and the page they
      // start from), 9 + downs to 17 + downs the PgUp keys.
      size_t first = 1 + static_cast<size_t>(downs);
      for (size_t wait = first; wait <= first + 8; ++wait) note(wait, &down_pass);
      for (size_t wait = first + 8; wait <= first + 16; ++wait) note(wait, &up_pass);
      for (int line = downs + 1; line <= lines; ++line) EXPECT_TRUE(down_pass[line]) << line;
      for (int line = 1; line <= lines; ++line) EXPECT_TRUE(up_pass[line]) << line;
    }
  }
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

TEST_F(PagerTest, LinesEndOnlyAtTheirCrLfAndAreCutOrPaddedTo80Columns) {
  ListSpec layout;
  layout.text = std::string(100, 'x') + "\r\nunix line\nlone\rcr\r\n\x01\x1b[2J\r\n" +
                "cr before the pair\r\r\n\n\r\nEntry 6\r\n";
  Page(layout, {kEnd});
  const std::vector<std::string>& rows = session_.screens.at(1);
  EXPECT_EQ(rows[1], std::string(80, 'x'));
  EXPECT_EQ(rows[2], "unix line\nlone\rcr");
  EXPECT_EQ(rows[3], "\x01\x1b[2J");
  EXPECT_EQ(rows[4], "cr before the pair\r");
  EXPECT_EQ(rows[5], "\n");
  EXPECT_EQ(rows[6], "Entry 6");
  EXPECT_EQ(rows[24].substr(74, 5), "    7");
  // End counts the lines the same way.
  EXPECT_EQ(session_.screens.at(2)[24].substr(74, 5), "    7");
}

// End skips lines a buffer at a time: a CR LF pair or a lone CR at any place
// of the read buffer, also split across two buffers, counts as it does when
// the lines are read one by one. Lines of varied lengths with lone CRs and
// LFs put the pairs at every offset of the buffer.
TEST_F(PagerTest, EndCountsLinesWithLoneCrAndLfAcrossBuffers) {
  for (int shift = 0; shift < 6; ++shift) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    std::string text(static_cast<size_t>(shift), '-');
    int lines = 3000;
    for (int i = 1; i <= lines; ++i) {
      text += "Entry " + std::to_string(i);
      if (i % 3 == 0) text += "\r";
      if (i % 5 == 0) text += " lone\nLF";
      if (i % 7 == 0) text += std::string(static_cast<size_t>(i % 11), '\r');
      text += "\r\n";
    }
    ListSpec layout;
    layout.text = text;
    TempDir dir;
    Session session;
    session.host.set_index_capacity(16);
    session.host.Keys({kEnter, kEnd, kPgUp, kHome, kEnd});
    session.Run(dir.Write("LIST.EXE", ViewerFile(layout)));
    for (size_t wait : {2u, 5u}) {
      const std::vector<std::string>& rows = session.screens.at(wait);
      EXPECT_EQ(rows[23].substr(0, 10), "Entry 3000");
      EXPECT_EQ(rows[24].substr(74, 5), " 3001");
    }
    EXPECT_EQ(session.screens.at(3)[1].substr(0, 10), "Entry 2955");
    EXPECT_EQ(session.screens.at(3)[23].substr(0, 10), "Entry 2977");
  }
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
  // Down then Space: forward until line 40 is on the bottom row.
  EXPECT_EQ(Row2(2), "Entry 18");
  EXPECT_EQ(session_.screens.at(3)[23], "Entry 40");
  // Up then Space: back to the first line.
  EXPECT_EQ(Row2(4), "Entry 1");
  EXPECT_GT(host().delayed_ms(), 0);
}

// The key that stops smooth scrolling is acted on; Space only stops it.
TEST_F(PagerTest, KeyThatStopsSmoothScrollingIsActedOn) {
  struct Case {
    unsigned stop;
    int top;        // row 2 after the stop
    int keys_read;  // Esc leaves at once: the Home after it is never read
  } cases[] = {
      {kPgDn, 25, 6},
      {kEsc, 2, 4},
      {kSpace, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    ListSpec layout;
    layout.text = NumberedLines(100);
    TempDir dir;
    Session session;
    session.host.Keys({kEnter, kDown, kSpace});
    session.host.PressDuring(c.stop);
    session.host.Keys({kHome});
    session.Run(dir.Write("LIST.EXE", ViewerFile(layout)));
    EXPECT_EQ(session.host.keys_read(), c.keys_read);
    // The pager's wait after the stop key was read (wait 3) and acted on,
    // or the closing screen after Esc.
    EXPECT_EQ(c.stop == kEsc ? session.host.RowText(2) : session.second_rows.at(4),
              "Entry " + std::to_string(c.top));
  }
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
