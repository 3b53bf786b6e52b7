#ifndef FELM_PLATFORM_TERMINATOR_H_
#define FELM_PLATFORM_TERMINATOR_H_

namespace felm {

// Ends the program. The real one flushes and exits the process; the test
// one unwinds to the test so that a stop can be checked in process.
class Terminator {
 public:
  virtual ~Terminator() = default;
  [[noreturn]] virtual void Exit(int exit_code) = 0;
};

}  // namespace felm

#endif  // FELM_PLATFORM_TERMINATOR_H_
