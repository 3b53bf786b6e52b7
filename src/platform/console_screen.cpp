/*
 * Picks one of three screens; quiet is tested first, so the terminal is then not queried, and
 * whatever fails the terminal or size test falls through to plain output.
 */
#include "platform/console_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/plain_screen.h"
#include "platform/terminal_screen.h"

namespace felm {

bool TerminalFitsScreen(int columns, int rows) {
  if (columns == 0 || rows == 0) return true;
  return columns >= 80 && rows >= 25;
}

std::unique_ptr<Screen> MakeConsoleScreen(ConsoleChoice choice) {
  if (choice.quiet) return std::make_unique<QuietScreen>();
  if (isatty(STDOUT_FILENO)) {
    struct winsize size = {};
    bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
    // A failed size query counts as large enough, while 80x24 is one row short and gets the plain
    // screen.
    if (!known || TerminalFitsScreen(size.ws_col, size.ws_row))
      return std::make_unique<TerminalScreen>(STDOUT_FILENO, choice.colours);
  }
  return std::make_unique<PlainScreen>(STDOUT_FILENO);
}

}  // namespace felm
