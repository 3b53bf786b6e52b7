#ifndef FELM_PLATFORM_CONSOLE_SCREEN_H_
#define FELM_PLATFORM_CONSOLE_SCREEN_H_

#include <memory>

#include "platform/screen.h"

namespace felm {

// The screen of the process: a TerminalScreen when standard output is a
// terminal, else a PlainScreen.
std::unique_ptr<Screen> MakeConsoleScreen();

}  // namespace felm

#endif  // FELM_PLATFORM_CONSOLE_SCREEN_H_
