/*
 * Checks the in-memory screen through its public calls: direct writes at the edges, console output
 * through wrapping and scrolling, and the state left by clearing, beeping and restoring. Each test
 * builds its own screen, so nothing carries over.
 */
#include "platform/virtual_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace felm {
namespace {

TEST(VirtualScreenTest, FastWriteLeavesTheCursorAndIsCutAtTheEdge) {
  VirtualScreen screen;
  screen.GotoXY(5, 10);
  screen.FastWrite(3, 2, 0x1E, "Reading areas");
  // Columns 75 to 80 hold 6 of the 10 characters; the rest must not appear in row 5.
  screen.FastWrite(75, 4, 0x0F, "0123456789");
  screen.FastWrite(81, 5, 0x0F, "off");
  screen.FastWrite(1, 26, 0x0F, "off");
  EXPECT_EQ(screen.cursor_column(), 5);
  EXPECT_EQ(screen.cursor_row(), 10);
  EXPECT_EQ(screen.RowText(2), "  Reading areas");
  EXPECT_EQ(screen.Row(2).size(), 80u);
  EXPECT_EQ(screen.Attribute(3, 2), 0x1E);
  EXPECT_EQ(screen.Attribute(2, 2), 0x07);
  // The 13 characters fill columns 3 to 15, so column 16 is the first untouched cell behind them.
  EXPECT_EQ(screen.Attribute(16, 2), 0x07);
  EXPECT_EQ(screen.RowText(4), std::string(74, ' ') + "012345");
  EXPECT_EQ(screen.RowText(5), "");
  EXPECT_EQ(screen.RowText(6), "");
  EXPECT_EQ(screen.console(), "");
}

TEST(VirtualScreenTest, ConsoleWrapsScrollsAndKeepsATranscript) {
  VirtualScreen screen;
  screen.GotoXY(1, 24);
  screen.SetTextColour(28);
  // 80 characters fill row 24 and wrap; the other 5 go to row 25 and leave the cursor in column 6,
  // without a scroll yet.
  screen.Write(std::string(85, 'x'));
  EXPECT_EQ(screen.cursor_column(), 6);
  EXPECT_EQ(screen.cursor_row(), 25);
  screen.SetTextColour(7);
  screen.WriteLine("!");
  // The last line scrolled the screen up by one row.
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.RowText(23), std::string(80, 'x'));
  EXPECT_EQ(screen.RowText(24), "xxxxx!");
  EXPECT_EQ(screen.RowText(25), "");
  EXPECT_EQ(screen.Attribute(1, 23), 28);
  EXPECT_EQ(screen.Attribute(6, 24), 7);
  EXPECT_EQ(screen.console(), std::string(85, 'x') + "!\n");
  std::vector<std::pair<uint8_t, std::string>> colours = {{28, std::string(85, 'x')}, {7, "!\n"}};
  EXPECT_EQ(screen.console_colours(), colours);
}

TEST(VirtualScreenTest, ClearCursorBeepRestore) {
  VirtualScreen screen;
  screen.FastWrite(1, 1, 0x07, "text");
  screen.SetTextColour(0x17);
  screen.GotoXY(9, 9);
  screen.Clear();
  EXPECT_EQ(screen.RowText(1), "");
  // Clearing fills with the colour set before it, not with the default.
  EXPECT_EQ(screen.Attribute(1, 1), 0x17);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 1);
  screen.HideCursor();
  EXPECT_FALSE(screen.cursor_visible());
  screen.ShowCursor();
  EXPECT_TRUE(screen.cursor_visible());
  screen.Beep(0, 100, 440);
  // Three tones in one call still add one, because calls are counted.
  screen.Beep(3, 100, 440);
  EXPECT_EQ(screen.beeps(), 1);
  EXPECT_FALSE(screen.restored());
  screen.Restore();
  EXPECT_TRUE(screen.restored());
}

}  // namespace
}  // namespace felm
