#ifndef FELM_PLATFORM_FILE_SYSTEM_H_
#define FELM_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace felm {

// An open file. Every operation returns 0 or a DOS error code (dos_errors.h).
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to `size` bytes; *got receives the number read (0 at the end).
  virtual int Read(void* buffer, size_t size, size_t* got) = 0;
  // Writes all bytes; a short write (disk full) is kDiskWriteError.
  virtual int Write(const void* data, size_t size) = 0;
  virtual int Seek(int64_t offset) = 0;
  virtual int Size(int64_t* size) = 0;
  // Flushes the file's data to the disk (a copy that must survive a crash).
  virtual int Sync() = 0;
  virtual int Close() = 0;
};

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write
  kCreate,     // create or empty, read and write
  kAppend,     // existing file, every write goes to its end in one piece
  kCreateNew,  // a new file, read and write; an existing name (or a link) fails
  kCreatePrivate,  // as kCreateNew, readable and writable by the owner only
};

// What a name stands for on the host, to tell whether two names are the same
// file and whether a name is a plain file at all.
struct FileIdentity {
  enum class Kind { kMissing, kRegular, kDirectory, kOther };  // kOther: device, FIFO, socket
  Kind kind = Kind::kMissing;
  // Device and inode of an existing file; both 0 when the host cannot tell.
  uint64_t device = 0;
  uint64_t inode = 0;
  // The host path with case variants, drives and symbolic links resolved
  // (for a missing file: its resolved directory and the name as written).
  std::string canonical_path;

  // The same canonical path (its last component compared as DOS does,
  // ignoring case, for files not made yet) or the same existing file.
  bool SameFileAs(const FileIdentity& other) const;
};

// The DOS file services on the host. Names are DOS names: "\" or "/" as
// separators, an optional drive letter, case-insensitive components.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) = 0;
  // REQUIRES: attributes != nullptr. Fills the DOS attribute byte.
  virtual int GetAttributes(const std::string& name, unsigned char* attributes) = 0;
  virtual int Delete(const std::string& name) = 0;
  // DOS rename: fails with kAccessDenied when `to` exists and with
  // kNotSameDevice across file systems.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Renames `from` over `to`, replacing it in one step (publishing a list).
  virtual int Replace(const std::string& from, const std::string& to) = 0;
  // Free bytes of a drive (0 the current drive, 1 A:, 2 B:, ...); -1 for an
  // invalid drive.
  virtual int64_t DiskFreeBytes(int drive) = 0;
  // The host path a DOS name stands for (for messages and child programs).
  virtual std::string HostPath(const std::string& name) = 0;
  // What the name stands for. Returns 0 (also for a missing file) or the DOS
  // code of a name that cannot be resolved. The default knows only what
  // GetAttributes and HostPath tell.
  virtual int Identify(const std::string& name, FileIdentity* identity);
};

}  // namespace felm

#endif  // FELM_PLATFORM_FILE_SYSTEM_H_
