/*
 * Reads, writes, locks and closes one host file through its descriptor, turning errno into DOS
 * codes. The opener may leave a size and a stamp from its own stat, which Size() and Stamp() hand
 * out once before they go back to fstat. Write() and Lock() drop both, since the file may no
 * longer match them. Close() sets the descriptor to -1, which the operations test before using it.
 */
#include "platform/posix_file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/posix_file_system.h"

namespace felm {

PosixFileHandle::~PosixFileHandle() {
  if (fd_ >= 0) close(fd_);
}

int PosixFileHandle::Read(void* buffer, size_t size, size_t* got) {
  *got = 0;
  if (fd_ < 0) return dos::kInvalidHandle;
  char* out = static_cast<char*>(buffer);
  // read may stop short before the end of the file, so only a full buffer or a 0 ends the loop.
  // With size 100 and 60 bytes left, one pass gets 60, the next 0, and the answer is kOk with *got
  // at 60.
  while (*got < size) {
    ssize_t n = read(fd_, out + *got, size - *got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno, ErrnoContext::kRead);
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return dos::kOk;
}

int PosixFileHandle::Write(const void* data, size_t size) {
  if (fd_ < 0) return dos::kInvalidHandle;
  // Dropped before the first byte goes out, so a write that fails halfway leaves no old size or
  // stamp behind.
  size_at_open_ = -1;
  stamp_at_open_ = FileStamp{};
  const char* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd_, in + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno, ErrnoContext::kWrite);
    }
    if (n == 0) return dos::kDiskWriteError;
    done += static_cast<size_t>(n);
  }
  return dos::kOk;
}

int PosixFileHandle::Seek(int64_t offset) {
  if (fd_ < 0) return dos::kInvalidHandle;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return dos::kOk;
}

void StampFromStat(const struct stat& st, FileStamp* stamp) {
  stamp->exists = true;
  stamp->link = S_ISLNK(st.st_mode);
  stamp->regular = S_ISREG(st.st_mode);
  stamp->device = static_cast<uint64_t>(st.st_dev);
  stamp->inode = static_cast<uint64_t>(st.st_ino);
  stamp->size = static_cast<int64_t>(st.st_size);
  stamp->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void PosixFileHandle::NoteOpenedAs(const struct stat& st) {
  size_at_open_ = static_cast<int64_t>(st.st_size);
  StampFromStat(st, &stamp_at_open_);
}

int PosixFileHandle::Stamp(FileStamp* stamp) {
  *stamp = FileStamp{};
  if (fd_ < 0) return dos::kInvalidHandle;
  if (stamp_at_open_.exists) {
    *stamp = stamp_at_open_;
    stamp_at_open_ = FileStamp{};
    return dos::kOk;
  }
  struct stat st;
  if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
  StampFromStat(st, stamp);
  return dos::kOk;
}

int PosixFileHandle::Size(int64_t* size) {
  *size = 0;
  if (fd_ < 0) return dos::kInvalidHandle;
  // An empty file has the real size 0, so only a negative value means that nothing is noted.
  if (size_at_open_ >= 0) {
    *size = size_at_open_;
    size_at_open_ = -1;
    return dos::kOk;
  }
  struct stat st;
  if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
  *size = static_cast<int64_t>(st.st_size);
  return dos::kOk;
}

int PosixFileHandle::Sync() {
  if (fd_ < 0) return dos::kInvalidHandle;
  int result;
  do {
    result = fsync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return DosErrorFromErrno(errno, ErrnoContext::kWrite);
  return dos::kOk;
}

void PosixFileHandle::StartWriteBack(int64_t offset, int64_t size) {
#ifdef __linux__
  // Errors are the write's and the close's to report, not the hint's.
  if (fd_ >= 0) (void)sync_file_range(fd_, offset, size, SYNC_FILE_RANGE_WRITE);
#else
  (void)offset;
  (void)size;
#endif
}

int PosixFileHandle::Lock(bool exclusive) {
  if (fd_ < 0) return dos::kInvalidHandle;
  // What the file held before the lock may have been changing.
  size_at_open_ = -1;
  stamp_at_open_ = FileStamp{};
  // F_OFD_SETLK requires l_pid to be 0, which the zeroed struct provides.
  struct flock lock = {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  if (fcntl(fd_, F_OFD_SETLK, &lock) == 0) return dos::kOk;
  if (errno == EAGAIN || errno == EACCES) return dos::kSharingViolation;
  if (errno == EBADF) return dos::kAccessDenied;
  return DosErrorFromErrno(errno);
}

int PosixFileHandle::Close() {
  if (fd_ < 0) return dos::kInvalidHandle;
  int fd = fd_;
  // Cleared first, so that the destructor cannot close the same number again after another open
  // has been given it.
  fd_ = -1;
  // The descriptor is gone even when close reports an error (a delayed
  // write failure on a network file system, for instance).
  if (close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno, ErrnoContext::kWrite);
  return dos::kOk;
}

}  // namespace felm
