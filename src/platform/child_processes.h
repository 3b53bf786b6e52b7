#ifndef FELM_PLATFORM_CHILD_PROCESSES_H_
#define FELM_PLATFORM_CHILD_PROCESSES_H_

#include <string>
#include <vector>

namespace felm {

// One program to start: its file and its arguments are handed over as they
// are, never through a shell.
struct ChildCommand {
  std::string program;                 // host path of the program file
  std::vector<std::string> arguments;  // without the program's own name
  std::string working_directory;       // host path; empty keeps ours
  bool discard_output = false;         // standard output to /dev/null
};

// How a child ended.
struct ChildEnd {
  enum class Kind {
    kExited,      // value: its exit code
    kKilled,      // value: the signal's number
    kNotStarted,  // value: the DOS error code of the failed start
  };
  Kind kind = Kind::kNotStarted;
  int value = 0;
};

// Starting programs, a host service. Standard input of a child is always
// /dev/null (nobody answers its questions in a nightly run) and standard
// error is ours.
class ChildProcesses {
 public:
  virtual ~ChildProcesses() = default;
  // Starts the program. Returns 0 and an id for Wait, or the DOS error code
  // of a start that failed (2 no such file, 5 not allowed to run it).
  virtual int Spawn(const ChildCommand& command, int* id) = 0;
  // Waits for the child to end.
  virtual ChildEnd Wait(int id) = 0;
  // While a child runs, Ctrl-\ (SIGQUIT) is meant for it: we ignore it,
  // the child gets it at its default. Ctrl-C, SIGTERM and SIGHUP are noted
  // as ever (stop_signals.h), passed on to the child, and acted on when it
  // has ended.
  virtual void IgnoreInterrupts() = 0;
  virtual void RestoreInterrupts() = 0;
};

}  // namespace felm

#endif  // FELM_PLATFORM_CHILD_PROCESSES_H_
