#ifndef FELM_PLATFORM_ENVIRONMENT_H_
#define FELM_PLATFORM_ENVIRONMENT_H_

#include <optional>
#include <string>

namespace felm {

// The process environment as DOS programs see it.
class Environment {
 public:
  virtual ~Environment() = default;
  // Variable names are matched in upper case.
  virtual std::optional<std::string> Get(const std::string& name) = 0;
  // Full path of the running program.
  virtual std::string ProgramPath() = 0;
  // The host path of the current directory.
  virtual std::string CurrentDirectory() = 0;
  // Memory the program could still take, in bytes (shown in the log).
  virtual long long FreeMemoryBytes() { return 0; }
  // The id of this run's process; it makes temporary names unique per run.
  virtual long ProcessId() { return 0; }
  // Whether no process `id` runs on the host any more: a temporary name
  // with that id is then a leftover of a run that was killed. False while
  // it runs, and where the host cannot tell.
  virtual bool ProcessEnded(long /*id*/) { return false; }
};

}  // namespace felm

#endif  // FELM_PLATFORM_ENVIRONMENT_H_
