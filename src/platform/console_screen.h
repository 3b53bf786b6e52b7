#ifndef FELM_PLATFORM_CONSOLE_SCREEN_H_
#define FELM_PLATFORM_CONSOLE_SCREEN_H_

#include <memory>

#include "platform/screen.h"

namespace felm {

// How the process's screen is chosen.
struct ConsoleChoice {
  bool quiet = false;       // --quiet: nothing on the standard output
  bool colours = true;      // false when NO_COLOR is set
};

// The screen of the process: nothing at all when quiet; a TerminalScreen
// when standard output is a terminal of at least 80x25; else (cron, a pipe,
// a small window that would garble the screen) a PlainScreen.
std::unique_ptr<Screen> MakeConsoleScreen(ConsoleChoice choice = {});

// A screen that shows nothing.
class QuietScreen : public Screen {
 public:
  void FastWrite(int, int, uint8_t, std::string_view) override {}
  void Write(std::string_view) override {}
  void SetTextColour(uint8_t) override {}
  void GotoXY(int, int) override {}
  void Clear() override {}
  void HideCursor() override {}
  void ShowCursor() override {}
  void Beep(int, int, int) override {}
  void Restore() override {}
};

// Whether a terminal of `columns` x `rows` can show the 80x25 screen; 0
// (the size cannot be read) counts as large enough.
bool TerminalFitsScreen(int columns, int rows);

}  // namespace felm

#endif  // FELM_PLATFORM_CONSOLE_SCREEN_H_
