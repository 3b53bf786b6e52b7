#ifndef FELM_PLATFORM_POSIX_FILE_SYSTEM_H_
#define FELM_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_path_resolver.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/thread_budget.h"

namespace felm {

// What the failing call was doing, for the codes that depend on it.
enum class ErrnoContext { kOther, kRead, kWrite };

// The one place where host errors become DOS codes:
//
//   errno                                  DOS code
//   0                                      0
//   ENOENT                                 2  file not found
//   ENOTDIR, ENAMETOOLONG, ELOOP           3  path not found
//   EMFILE, ENFILE                         4  too many open files
//   EACCES, EPERM, EISDIR, ENOTEMPTY       5  access denied
//   EBADF                                  6  invalid handle
//   ENOMEM                                 8  insufficient memory
//   EXDEV                                  17 not same device
//   EROFS                                  19 disk is write-protected
//   EIO while reading                      30 read fault
//   EIO while writing                      29 write fault
//   ETXTBSY, EBUSY                         32 sharing violation
//   EEXIST                                 80 file exists
//   ENOSPC, EDQUOT, EFBIG                  101 disk write error (disk full)
//   ENOSYS, EOPNOTSUPP                     1  invalid function
//   anything else (EIO elsewhere too)      31 general failure
//
// PosixFileSystem hands ENOENT over as ENOTDIR when the directory that
// should hold the name is missing, since DOS tells a missing file (2) from a
// missing path (3) where the host does not.
int DosErrorFromErrno(int err, ErrnoContext context = ErrnoContext::kOther);

// The DOS file services on a POSIX host. Names are resolved by
// DosPathResolver (drives from FELM_DRIVE_X, case-insensitive components).
class PosixFileSystem : public FileSystem {
 public:
  // `threads`: what removing a tree may use (RemoveHostTree).
  explicit PosixFileSystem(Environment* environment, const ThreadBudget& threads = ThreadBudget());

  // Opens regular files only: a directory, FIFO, device or socket is
  // refused with kAccessDenied (the last three with the reason on stderr),
  // without ever blocking.
  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override;
  // F_OFD_SETLK: shared for deny-write, exclusive for deny-all.
  int OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                 std::unique_ptr<FileHandle>* file) override;
  // O_NOFOLLOW on the last component.
  int OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                       std::unique_ptr<FileHandle>* file) override;
  int SyncDirectory(const std::string& name) override;
  // syncfs(2), which also reports write-back errors (Linux 5.8 and later).
  int SyncFileSystem(const std::string& name) override;
  int ListDirectory(const std::string& name, std::vector<std::string>* entries) override;
  // statvfs of the name's resolved path (f_bavail * f_frsize).
  int64_t FreeBytesAt(const std::string& name) override;
  // The soft RLIMIT_NOFILE.
  int64_t OpenFileLimit() override;
  int GetAttributes(const std::string& name, unsigned char* attributes) override;
  int Delete(const std::string& name) override;
  int Rename(const std::string& from, const std::string& to) override;
  // A `to` that is a symbolic link stays: its final target is replaced. The
  // new file takes the permission bits, group and (where the process may
  // set it) owner of the file it replaces.
  int Replace(const std::string& from, const std::string& to) override;
  int ReplaceAsListed(const std::string& from, const std::string& to) override;
  // mkdirat in the directory that holds it, opened first and looked at
  // through its descriptor; the handle is a PosixDirectoryHandle.
  int MakePrivateDirectory(const std::string& name, const TreeModel& model,
                           std::unique_ptr<DirectoryHandle>* directory) override;
  // A handle of the directory, no link followed, made as OpenDirectory
  // makes them below it: what it makes its files keep as they come.
  int OpenDirectory(const std::string& name,
                    std::unique_ptr<DirectoryHandle>* directory) override;
  bool RootInOpenDirectory(const std::string& name) override;
  // renameat2(RENAME_EXCHANGE) when `to` exists, else a rename that never
  // replaces.
  int ExchangeDirectory(const std::string& from, const std::string& to) override;
  int RemoveTree(const std::string& name) override;
  // statvfs of the drive's root (f_bavail * f_frsize); drive 0 measures the
  // current directory's file system.
  int64_t DiskFreeBytes(int drive) override;
  // The resolved host path; for a name that cannot be resolved (an unmapped
  // drive) the name with "/" separators, so that messages still show it.
  std::string HostPath(const std::string& name) override;
  std::string UnmappedDrive(const std::string& name) override;
  int CheckWriteAccess(const std::string& name) override;
  int Identify(const std::string& name, FileIdentity* identity) override;
  // lstat(2) of the resolved path.
  int Stamp(const std::string& name, FileStamp* stamp) override;
  int StampAsListed(const std::string& name, FileStamp* stamp) override;
  // An open file description lock (F_OFD_SETLK, F_WRLCK) on the whole file:
  // it conflicts with every other open of the file, in this process too,
  // and goes away with the descriptor, also when the run is killed.
  int TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) override;
  bool RunLockHeld(const std::string& name) override;
  // The resolver keeps its caches under a lock; the rest is the system's.
  bool ThreadSafe() const override { return true; }

 private:
  // The stamp of a host path, a symbolic link not followed; `resolved` is
  // the code of the name's resolution, returned (with an empty stamp) when
  // it failed.
  int StampHostPath(int resolved, const std::string& path, FileStamp* stamp);
  // Open, also giving the host path that was opened and its fstat.
  int OpenResolved(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file,
                   std::string* path, struct stat* opened, bool no_link = false);
  int OpenLocked(const std::string& name, OpenMode mode, ShareMode share,
                 std::unique_ptr<FileHandle>* file, bool no_link);
  // The host paths of both names of a rename, each forgotten by the
  // resolver's caches, as the rename changes them; `as_listed`: both last
  // components as written (DosPathResolver::ResolveForOpen).
  int ResolveRenamed(const std::string& from, const std::string& to, std::string* from_path,
                     std::string* to_path, bool as_listed = false);
  DosPathResolver resolver_;
  ThreadBudget threads_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_POSIX_FILE_SYSTEM_H_
