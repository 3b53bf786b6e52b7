#include "platform/console_screen.h"

#include <unistd.h>

#include "platform/plain_screen.h"
#include "platform/terminal_screen.h"

namespace felm {

std::unique_ptr<Screen> MakeConsoleScreen() {
  if (isatty(STDOUT_FILENO)) return std::make_unique<TerminalScreen>(STDOUT_FILENO);
  return std::make_unique<PlainScreen>(STDOUT_FILENO);
}

}  // namespace felm
