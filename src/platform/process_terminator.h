#ifndef FELM_PLATFORM_PROCESS_TERMINATOR_H_
#define FELM_PLATFORM_PROCESS_TERMINATOR_H_

#include "platform/problem_report.h"
#include "platform/screen.h"
#include "platform/terminator.h"

namespace felm {

// Ends the process: gives the terminal back, writes out the problems held
// for the standard error, flushes the C streams and exits with the code.
class ProcessTerminator : public Terminator {
 public:
  // `screen` may be null (before the screen kit is set up).
  // `problems` may be null too.
  explicit ProcessTerminator(Screen* screen, StderrProblemReport* problems = nullptr)
      : screen_(screen), problems_(problems) {}
  [[noreturn]] void Exit(int exit_code) override;

 private:
  Screen* screen_;
  StderrProblemReport* problems_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_PROCESS_TERMINATOR_H_
