/*
 * Drives a plain screen through a pipe and compares everything it wrote as one string.
 */
#include "platform/plain_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/pipe_capture.h"

namespace felm {
namespace {

TEST(PlainScreenTest, LinesWithoutControlSequences) {
  felm::testing::PipeCapture capture;
  {
    PlainScreen screen(capture.fd());
    screen.HideCursor();
    screen.Clear();
    screen.SetTextColour(0x1E);
    screen.FastWrite(1, 1, 0x1F, "  FELM 1.30   ");
    screen.FastWrite(1, 2, 0x1F, "      ");
    screen.Write("Checking ");
    // "Checking " left its line open, so a newline comes first. Byte 1B comes out as a visible
    // arrow, which keeps "[2J" from clearing a terminal.
    screen.FastWrite(10, 5, 0x0E, "\xC9\xCD\xBB Area \x1B[2J");
    screen.WriteLine("done");
    screen.GotoXY(1, 20);
    screen.Beep(2, 100, 880);
    screen.Write("line\r\n");
    screen.Restore();
  }
  EXPECT_EQ(capture.Take(),
            "  FELM 1.30\n"
            "Checking \n"
            "╔═╗ Area ←[2J\n"
            "done\n"
            "line\n");
}

}  // namespace
}  // namespace felm
