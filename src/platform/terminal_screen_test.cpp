#include "platform/terminal_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/console_screen.h"
#include "testing/pipe_capture.h"

namespace felm {
namespace {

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
  screen.GotoXY(0, 5);
  screen.Beep(0, 100, 880);
  screen.Beep(3, 100, 880);
  screen.Restore();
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

TEST(ConsoleScreenTest, TerminalOnlyWhenOutputIsATerminal) {
  std::unique_ptr<Screen> screen = MakeConsoleScreen();
  bool terminal = dynamic_cast<TerminalScreen*>(screen.get()) != nullptr;
  EXPECT_EQ(terminal, isatty(STDOUT_FILENO) == 1);
}

}  // namespace
}  // namespace felm
