#ifndef FELM_PLATFORM_PROCESS_TERMINATOR_H_
#define FELM_PLATFORM_PROCESS_TERMINATOR_H_

#include "platform/screen.h"
#include "platform/terminator.h"

namespace felm {

// Ends the process: gives the terminal back, flushes the C streams and
// exits with the code.
class ProcessTerminator : public Terminator {
 public:
  // `screen` may be null (before the screen kit is set up).
  explicit ProcessTerminator(Screen* screen) : screen_(screen) {}
  [[noreturn]] void Exit(int exit_code) override;

 private:
  Screen* screen_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_PROCESS_TERMINATOR_H_
