#ifndef FELM_PLATFORM_POSIX_ENVIRONMENT_H_
#define FELM_PLATFORM_POSIX_ENVIRONMENT_H_

#include <optional>
#include <string>

#include "platform/environment.h"

namespace felm {

// The process environment. Names are looked up in upper case, as DOS keeps
// them, so Get("ra") reads RA.
class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) override;
  // The target of /proc/self/exe; empty when it cannot be read.
  std::string ProgramPath() override;
  // getcwd(); "/" when the directory cannot be named.
  std::string CurrentDirectory() override;
  // Physical memory not in use.
  long long FreeMemoryBytes() override;
  long ProcessId() override;
  // kill(id, 0) says there is no such process (ESRCH); a process of
  // another user still runs (EPERM).
  bool ProcessEnded(long id) override;
};

}  // namespace felm

#endif  // FELM_PLATFORM_POSIX_ENVIRONMENT_H_
