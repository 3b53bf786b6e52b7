/*
 * Checks the exact bytes a terminal screen sends, by drawing into a captured pipe, and which kind
 * of screen the console gets. The quiet test swaps the process's standard output for such a pipe
 * and has to put it back before it reports.
 */
#include "platform/terminal_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/console_screen.h"
#include "testing/pipe_capture.h"

namespace felm {
namespace {

// PC colours count blue as 1 and red as 4, SGR the other way round. So 0x1E, background 1 and
// foreground 14, gives 44 (blue) and 93 (bright yellow).
TEST(TerminalScreenTest, AnsiColoursInPcOrder) {
  struct Case {
    uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x1E, "\x1b[0;93;44m"},   {0x16, "\x1b[0;33;44m"},
      {0x4A, "\x1b[0;92;41m"}, {0x8F, "\x1b[0;97;40;5m"}, {0x31, "\x1b[0;34;46m"},
      {0x5D, "\x1b[0;95;45m"}, {0x70, "\x1b[0;30;47m"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiColour(c.attribute), c.sgr) << int{c.attribute};
}

TEST(TerminalScreenTest, Sequences) {
  felm::testing::PipeCapture capture;
  TerminalScreen screen(capture.fd());
  screen.HideCursor();
  screen.FastWrite(10, 3, 0x1F, "Hi\xB3");
  screen.FastWrite(79, 4, 0x07, "abc");
  screen.SetTextColour(0x0C);
  screen.Write("A\nB");
  screen.GotoXY(2, 5);
  // Column 0 is off the screen, and so is a count of 0 for the beep below: neither adds a byte to
  // the expected output.
  screen.GotoXY(0, 5);
  screen.Beep(0, 100, 880);
  screen.Beep(3, 100, 880);
  screen.Restore();
  // The literals are split after \x1b because a hex escape swallows following hex digits such as 7
  // or 8. "abc" at column 79 loses its c, and the console colour is sent only once text is
  // written.
  EXPECT_EQ(capture.Take(),
            "\x1b[?25l"
            "\x1b"
            "7\x1b[3;10H\x1b[0;97;44mHi│\x1b"
            "8"
            "\x1b"
            "7\x1b[4;79H\x1b[0;37;40mab\x1b"
            "8"
            "\x1b[0;91;40mA\r\nB"
            "\x1b[5;2H"
            "\a"
            "\x1b[0m\x1b[?25h");
}

// The console colour takes the foreground from the low four bits and the
// blink bit from values above 15; the background stays.
TEST(TerminalScreenTest, ConsoleColourAboveFifteenBlinks) {
  felm::testing::PipeCapture capture;
  TerminalScreen screen(capture.fd());
  // 28 is 0x1C. Read as an attribute byte it would mean a blue background (44), but the expected
  // sequence keeps 40 and adds blink (5).
  screen.SetTextColour(28);
  screen.Write("x\n");
  screen.SetTextColour(7);
  screen.Write("y\n");
  EXPECT_EQ(capture.Take(), "\x1b[0;91;40;5mx\r\n\x1b[0;37;40my\r\n");
}

// Each screen write reaches the terminal at once, not at the end of the run.
TEST(TerminalScreenTest, ScreenWritesAreNotHeldBack) {
  felm::testing::PipeCapture capture;
  TerminalScreen screen(capture.fd());
  screen.FastWrite(1, 12, 7, "Reading area # 1");
  // Read while the screen still exists and before any Restore, so neither of them can have done
  // the flushing.
  EXPECT_NE(capture.Take().find("Reading area # 1"), std::string::npos);
}

TEST(TerminalScreenTest, WithoutColoursNoColourIsSelected) {
  felm::testing::PipeCapture capture;
  TerminalScreen screen(capture.fd(), /*colours=*/false);
  screen.FastWrite(1, 1, 14, "banner");
  screen.SetTextColour(28);
  screen.Write("stop\n");
  screen.Restore();
  std::string out = capture.Take();
  // Looking for a bare m is enough, since neither "banner" nor "stop" contains one.
  EXPECT_EQ(out.find('m'), std::string::npos) << out;  // no SGR sequence at all
  EXPECT_NE(out.find("banner"), std::string::npos);
}

TEST(ConsoleScreenTest, SmallTerminalsGetPlainLines) {
  EXPECT_TRUE(TerminalFitsScreen(80, 25));
  EXPECT_TRUE(TerminalFitsScreen(132, 50));
  EXPECT_TRUE(TerminalFitsScreen(0, 0));
  EXPECT_FALSE(TerminalFitsScreen(79, 25));
  EXPECT_FALSE(TerminalFitsScreen(80, 24));
}

TEST(ConsoleScreenTest, QuietShowsNothing) {
  // Whatever the run draws, a quiet screen writes no byte to the standard
  // output, where --check prints its report.
  felm::testing::PipeCapture capture;
  // Text still buffered in stdio would otherwise be flushed into the pipe later and counted as the
  // screen's.
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(dup2(capture.fd(), STDOUT_FILENO), STDOUT_FILENO);
  {
    // The inner scope destroys the screen before standard output is restored, so bytes written by
    // its destructor would be caught too.
    ConsoleChoice choice;
    choice.quiet = true;
    std::unique_ptr<Screen> screen = MakeConsoleScreen(choice);
    screen->Clear();
    screen->HideCursor();
    screen->FastWrite(1, 1, 0x1E, "Creating allfiles-list");
    screen->SetTextColour(0x4A);
    screen->GotoXY(5, 20);
    screen->Write("FELM Finished!\r\n");
    screen->Beep(440, 100, 1);
    screen->ShowCursor();
    screen->Restore();
  }
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(capture.Take(), "");
}

TEST(ConsoleScreenTest, TerminalOnlyWhenOutputIsATerminal) {
  std::unique_ptr<Screen> screen = MakeConsoleScreen();
  // The cast gives null for another kind of screen, so the test holds both in a terminal and with
  // output redirected.
  bool terminal = dynamic_cast<TerminalScreen*>(screen.get()) != nullptr;
  EXPECT_EQ(terminal, isatty(STDOUT_FILENO) == 1);
}

}  // namespace
}  // namespace felm
