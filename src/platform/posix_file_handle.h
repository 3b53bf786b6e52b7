#ifndef FELM_PLATFORM_POSIX_FILE_HANDLE_H_
#define FELM_PLATFORM_POSIX_FILE_HANDLE_H_

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace felm {

// Fills `stamp` from a stat of the file.
void StampFromStat(const struct stat& st, FileStamp* stamp);

// An open host file descriptor. After Close() every operation answers
// kInvalidHandle.
class PosixFileHandle : public FileHandle {
 public:
  // Takes ownership of `fd`.
  explicit PosixFileHandle(int fd) : fd_(fd) {}
  // `size_at_open` is the size the opener has just read with fstat; the
  // first Size() answers it instead of asking again.
  PosixFileHandle(int fd, int64_t size_at_open) : fd_(fd), size_at_open_(size_at_open) {}
  ~PosixFileHandle() override;
  PosixFileHandle(const PosixFileHandle&) = delete;
  PosixFileHandle& operator=(const PosixFileHandle&) = delete;

  // Fills the buffer as far as the file allows; 0 bytes at the end is not
  // an error.
  int Read(void* buffer, size_t size, size_t* got) override;
  // Writes everything, continuing after partial writes; a write that makes
  // no progress or finds the disk full is kDiskWriteError.
  int Write(const void* data, size_t size) override;
  int Seek(int64_t offset) override;
  int Size(int64_t* size) override;
  int Sync() override;
  void StartWriteBack(int64_t offset, int64_t size) override;
  int Close() override;
  int Stamp(FileStamp* stamp) override;
  // Takes an open file description lock on the whole file without waiting:
  // exclusive (needs write access) or shared. A lock held elsewhere is
  // kSharingViolation; an exclusive lock on a read-only open kAccessDenied.
  int Lock(bool exclusive);
  int fd() const { return fd_; }
  // The file as the opener's stat showed it just now, with the lock held:
  // the next Size() and the next Stamp() answer it instead of asking the
  // system again, so that both tell of one moment.
  void NoteOpenedAs(const struct stat& st);

 private:
  int fd_;
  int64_t size_at_open_ = -1;  // -1: ask the system
  FileStamp stamp_at_open_{};  // not exists: ask the system
};

}  // namespace felm

#endif  // FELM_PLATFORM_POSIX_FILE_HANDLE_H_
