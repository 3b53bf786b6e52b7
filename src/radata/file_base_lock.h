#ifndef FELM_RADATA_FILE_BASE_LOCK_H_
#define FELM_RADATA_FILE_BASE_LOCK_H_

#include <memory>
#include <string>

#include "errors/stops.h"
#include "platform/file_system.h"
#include "radata/fdb_switch.h"

namespace felm {

// The lock that lets one program at a time change the file base: an
// exclusive lock on HDR\COMPRESS.LCK (created when missing, never removed).
// It lives in the file base itself, not in a board directory, so that two
// boards whose CONFIG.RA name the same file base meet it too. The
// compaction holds it from before the recovery of an interrupted switch to
// its end; a list run holds it only while it completes such a switch.
// Without it nothing in the file base is written.
class FileBaseLock {
 public:
  FileBaseLock() = default;
  FileBaseLock(const FileBaseLock&) = delete;
  FileBaseLock& operator=(const FileBaseLock&) = delete;

  // Takes the lock without waiting. True when held; otherwise a warning on
  // `stops` says what is left undone (`undone`, such as "The file base is
  // not compressed") and why.
  bool Take(FileSystem& files, Stops& stops, const FdbWorkFiles& names, const std::string& undone);
  bool held() const { return held_; }

 private:
  std::unique_ptr<FileHandle> handle_;
  bool held_ = false;
};

}  // namespace felm

#endif  // FELM_RADATA_FILE_BASE_LOCK_H_
