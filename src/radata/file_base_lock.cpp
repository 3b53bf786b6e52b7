/*
 * Takes the file base's run lock, turning a failure into a warning that names the cause.
 */
#include "radata/file_base_lock.h"

#include "platform/dos_errors.h"

namespace felm {

bool FileBaseLock::Take(FileSystem& files, Stops& stops, const FdbWorkFiles& names,
                        const std::string& undone) {
  const std::string name = names.Lock();
  int code = files.TakeRunLock(name, &handle_);
  if (code == 0) {
    held_ = true;
    return true;
  }
  // Drops whatever the failed call may have left, so a handle is kept only together with held_.
  handle_.reset();
  if (code == dos::kLockViolation) {
    stops.Warning(undone + ": another program holds " + files.HostPath(name));
  } else {
    stops.Warning(undone + ": cannot lock " + Stops::HostProblem(files, name, code));
  }
  return false;
}

}  // namespace felm
