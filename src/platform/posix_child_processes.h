#ifndef FELM_PLATFORM_POSIX_CHILD_PROCESSES_H_
#define FELM_PLATFORM_POSIX_CHILD_PROCESSES_H_

#include <signal.h>

#include "platform/child_processes.h"

namespace felm {

// Children started with posix_spawn and waited for with waitpid. The child
// gets every signal at its default disposition and an empty signal mask,
// whatever we ignore or block ourselves (SIGPIPE, for one). While one runs,
// the stop signals we note are passed on to it (ForwardStopSignalsTo).
class PosixChildProcesses : public ChildProcesses {
 public:
  int Spawn(const ChildCommand& command, int* id) override;
  ChildEnd Wait(int id) override;
  void IgnoreInterrupts() override;
  void RestoreInterrupts() override;

 private:
  struct sigaction saved_quit_ {};
  bool interrupts_ignored_ = false;
};

}  // namespace felm

#endif  // FELM_PLATFORM_POSIX_CHILD_PROCESSES_H_
