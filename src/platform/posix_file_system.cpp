#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_errors.h"
#include "platform/posix_directory.h"
#include "platform/posix_file_handle.h"
#include "platform/remove_tree.h"
#include "platform/replace_file.h"
#include "platform/resource_failure.h"
#include "platform/stderr_line.h"

namespace felm {

int DosErrorFromErrno(int err, ErrnoContext context) {
  switch (err) {
    case 0:
      return dos::kOk;
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
      return dos::kAccessDenied;
    case EBADF:
      return dos::kInvalidHandle;
    case ENOMEM:
      return dos::kInsufficientMemory;
    case EXDEV:
      return dos::kNotSameDevice;
    case EROFS:
      return dos::kWriteProtected;
    case ETXTBSY:
    case EBUSY:
      return dos::kSharingViolation;
    case EEXIST:
      return dos::kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskWriteError;
    case ENOSYS:
    case EOPNOTSUPP:
      return dos::kInvalidFunction;
    case EIO:
      if (context == ErrnoContext::kRead) return dos::kReadFault;
      if (context == ErrnoContext::kWrite) return dos::kWriteFault;
      return dos::kGeneralFailure;
    default:
      return dos::kGeneralFailure;
  }
}

namespace {

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY;
    case OpenMode::kReadWrite:
      return O_RDWR;
    case OpenMode::kCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kAppend:
      return O_WRONLY | O_APPEND;
    case OpenMode::kOpenOrCreate:
      return O_RDWR | O_CREAT;
    case OpenMode::kCreateAsNamed:
      return O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case OpenMode::kCreateNew:
    case OpenMode::kCreatePrivate:
      return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  return O_RDONLY;
}

bool IsDirectoryPath(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host says ENOENT for a missing file and for a missing directory on the
// way to it; DOS tells them apart (file not found, path not found). Turns
// ENOENT into ENOTDIR when the directory that should hold `path` is missing.
int PathErrno(int err, std::string path) {
  if (err != ENOENT) return err;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return err;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  return IsDirectoryPath(parent) ? err : ENOTDIR;
}

// The DOS code of a failed operation on `path`; a failure for want of a
// resource is noted too (resource_failure.h).
int HostFailure(int err, const std::string& path) {
  if (IsResourceErrno(err)) NoteResourceFailure(DosErrorFromErrno(err), path);
  return DosErrorFromErrno(PathErrno(err, path));
}

// A failed rename's ENOENT is about the source when that is missing, else
// about the destination's directory.
int RenameErrno(int err, const std::string& from) {
  if (err != ENOENT) return err;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return PathErrno(err, from);
  return ENOTDIR;
}

// DOS rename: an existing destination is never replaced.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // The file system does not know the flag. A hard link fails on an
  // existing name in one step; where links are not possible either (a
  // directory, a FAT volume) the destination is tested first.
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno == EEXIST || errno == EXDEV) return errno;
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// O_NONBLOCK: a FIFO must not block the open; it is refused after it.
int OpenRetryingOnSignal(const std::string& path, OpenMode mode, bool no_link = false) {
  int fd;
  do {
    fd = open(path.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK | (no_link ? O_NOFOLLOW : 0),
              mode == OpenMode::kCreatePrivate ? 0600 : 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

const char* KindText(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// As root, a file or directory this program makes takes the owner and
// group of the directory it is made in: the board's own programs, which
// run as the board's user, must still append to an area file the
// compaction created, and read a list. A process that is not root cannot
// give files away; its files stay its own. A file that fails to change
// hands stays root's, as it was made.
// `made` is the new file's stat when known; a file that has the owner
// already is left alone (a compaction makes thousands of work files).
void GiveToDirectoryOwner(int fd, const std::string& path, const struct stat* made = nullptr) {
  if (geteuid() != 0) return;
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  struct stat st;
  if (stat(directory.c_str(), &st) != 0) return;
  if (made != nullptr && made->st_uid == st.st_uid && made->st_gid == st.st_gid) return;
  if (fchown(fd, st.st_uid, st.st_gid) != 0) return;
}

bool NameExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void ReportNotRegular(const std::string& path, const char* kind) {
  WriteStderrLine(path + ": not a regular file (" + kind + "), not opened");
}

// The DOS code of an open of `path` that failed with `err`, with what it
// met reported: a link where none may be, a socket, or a FIFO without a
// reader opened for writing only (both refuse the open with ENXIO).
int RefusedOpen(int err, const std::string& path, bool no_link) {
  struct stat link;
  if (no_link && err == ELOOP && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    WriteStderrLine(path + ": a symbolic link, not opened");
    return dos::kAccessDenied;
  }
  struct stat st;
  if (err == ENXIO && stat(path.c_str(), &st) == 0) {
    ReportNotRegular(path, KindText(st.st_mode));
    return dos::kAccessDenied;
  }
  return HostFailure(err, path);
}

// Makes the descriptor `fd` of `path` the handle *file, when it is a
// regular file: only those are files to DOS (a directory never opens, and
// a FIFO, device or socket could block a read forever or never end).
// *opened receives its stat; a file the open made (`made`) goes to the
// directory's owner.
int AdoptOpened(int fd, const std::string& path, bool made, struct stat* opened,
                std::unique_ptr<FileHandle>* file) {
  bool known = fstat(fd, opened) == 0;
  if (!known || !S_ISREG(opened->st_mode)) {
    bool directory = known && S_ISDIR(opened->st_mode);
    close(fd);
    if (known && !directory) ReportNotRegular(path, KindText(opened->st_mode));
    return dos::kAccessDenied;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (made) GiveToDirectoryOwner(fd, path, opened);
  *file = std::make_unique<PosixFileHandle>(fd, static_cast<int64_t>(opened->st_size));
  return dos::kOk;
}

FileIdentity::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileIdentity::Kind::kRegular;
  if (S_ISDIR(mode)) return FileIdentity::Kind::kDirectory;
  return FileIdentity::Kind::kOther;
}

// The path with every symbolic link resolved; for a missing file its
// directory resolved and the last component as it stands. A link to a file
// not made yet stands for that file.
std::string CanonicalPath(const std::string& path, int links_left = 40) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    std::string result = real;
    free(real);
    return result;
  }
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length > 0 && links_left > 0) {
    std::string link(target, static_cast<size_t>(length));
    if (link[0] != '/') link = path.substr(0, path.rfind('/') + 1) + link;
    return CanonicalPath(link, links_left - 1);
  }
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos || slash == 0) return trimmed;
  char* real = realpath(trimmed.substr(0, slash).c_str(), nullptr);
  if (real == nullptr) return trimmed;
  std::string result = std::string(real) + trimmed.substr(slash);
  free(real);
  return result;
}

}  // namespace

PosixFileSystem::PosixFileSystem(Environment* environment, const ThreadBudget& threads)
    : resolver_(environment), threads_(threads) {}

int PosixFileSystem::Open(const std::string& name, OpenMode mode,
                          std::unique_ptr<FileHandle>* file) {
  std::string path;
  struct stat opened;
  return OpenResolved(name, mode, file, &path, &opened);
}

int PosixFileSystem::OpenResolved(const std::string& name, OpenMode mode,
                                  std::unique_ptr<FileHandle>* file, std::string* path,
                                  struct stat* opened, bool no_link) {
  file->reset();
  // A new file takes an existing case variant's name; an existing file is
  // simply opened as written, and only when that fails is a variant sought.
  bool creates =
      mode == OpenMode::kCreate || mode == OpenMode::kCreateNew || mode == OpenMode::kCreatePrivate;
  // A work file's name is used as written: no variant is sought at all.
  bool as_named = mode == OpenMode::kCreateAsNamed;
  int code = creates ? resolver_.Resolve(name, path) : resolver_.ResolveForOpen(name, path);
  if (code != dos::kOk) return code;
  if (creates || as_named) resolver_.Forget(*path);
  // Open-or-create first opens what exists, so that a case variant of the
  // name is found before a second file is made beside it.
  const bool open_or_create = mode == OpenMode::kOpenOrCreate;
  const OpenMode first = open_or_create ? OpenMode::kReadWrite : mode;
  // The swap file is private to the run and goes again at its end.
  const bool may_create = mode != OpenMode::kRead && mode != OpenMode::kReadWrite &&
                          mode != OpenMode::kAppend && mode != OpenMode::kCreatePrivate;
  // A work file is nearly always new: it is made exclusively first, so
  // that only a name that exists costs a second look.
  bool existed = false;
  int fd;
  if (as_named) {
    fd = OpenRetryingOnSignal(*path, OpenMode::kCreateNew, no_link);
    if (fd < 0 && errno == EEXIST) {
      existed = true;
      fd = OpenRetryingOnSignal(*path, first, no_link);
    }
  } else {
    // Open-or-create looks at the name only when the file is to be made.
    existed = may_create && !open_or_create && NameExists(*path);
    fd = OpenRetryingOnSignal(*path, first, no_link);
    if (open_or_create && fd >= 0) existed = true;
  }
  int err = fd < 0 ? errno : 0;
  std::string variant;
  if (err == ENOENT && !creates && !as_named && resolver_.CaseVariantOf(*path, &variant)) {
    *path = std::move(variant);
    fd = OpenRetryingOnSignal(*path, first, no_link);
    err = fd < 0 ? errno : 0;
  }
  if (err == ENOENT && open_or_create) {
    resolver_.Forget(*path);
    existed = NameExists(*path);
    fd = OpenRetryingOnSignal(*path, mode, no_link);
    err = fd < 0 ? errno : 0;
  }
  if (fd < 0) return RefusedOpen(err, *path, no_link);
  return AdoptOpened(fd, *path, may_create && !existed, opened, file);
}

namespace {

// The open and the lock are two steps: the name may have been renamed over
// (a compaction switching an area) between them. So many tries find it
// settled; more mean something keeps replacing the file.
constexpr int kLockTries = 8;

// True when `path` still names the file that was opened as `opened`;
// *by_name is then the file as the name shows it now.
bool StillNamed(const struct stat& opened, const std::string& path, struct stat* by_name) {
  return stat(path.c_str(), by_name) == 0 && opened.st_dev == by_name->st_dev &&
         opened.st_ino == by_name->st_ino;
}

}  // namespace

int PosixFileSystem::OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                                std::unique_ptr<FileHandle>* file) {
  return OpenLocked(name, mode, share, file, /*no_link=*/false);
}

int PosixFileSystem::OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                                      std::unique_ptr<FileHandle>* file) {
  return OpenLocked(name, mode, share, file, /*no_link=*/true);
}

int PosixFileSystem::OpenLocked(const std::string& name, OpenMode mode, ShareMode share,
                                std::unique_ptr<FileHandle>* file, bool no_link) {
  file->reset();
  if (share == ShareMode::kCompatibility) {
    std::string path;
    struct stat opened;
    return OpenResolved(name, mode, file, &path, &opened, no_link);
  }
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    std::unique_ptr<FileHandle> handle;
    std::string path;
    struct stat opened;
    int code = OpenResolved(name, mode, &handle, &path, &opened, no_link);
    if (code != dos::kOk) return code;
    auto* posix = static_cast<PosixFileHandle*>(handle.get());
    code = posix->Lock(share == ShareMode::kDenyAll);
    if (code != dos::kOk) return code;
    struct stat locked;
    if (StillNamed(opened, path, &locked)) {
      // Taken after the lock: what the file is as it is read from now on.
      posix->NoteOpenedAs(locked);
      *file = std::move(handle);
      return dos::kOk;
    }
  }
  return dos::kSharingViolation;
}

int PosixFileSystem::SyncDirectory(const std::string& name) {
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HostFailure(errno, path);
  int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  // Some file systems cannot sync a directory; their entries are as durable
  // as they get.
  if (err == EINVAL || err == EROFS) err = 0;
  return DosErrorFromErrno(err, ErrnoContext::kWrite);
}

int PosixFileSystem::SyncFileSystem(const std::string& name) {
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HostFailure(errno, path);
  int err = syncfs(fd) == 0 ? 0 : errno;
  close(fd);
  return DosErrorFromErrno(err, ErrnoContext::kWrite);
}

int PosixFileSystem::ListDirectory(const std::string& name, std::vector<std::string>* entries) {
  entries->clear();
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return HostFailure(errno, path);
  int err = 0;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) {
      err = errno;
      break;
    }
    std::string entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") entries->push_back(std::move(entry_name));
  }
  closedir(dir);
  return DosErrorFromErrno(err, ErrnoContext::kRead);
}

int64_t PosixFileSystem::OpenFileLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<int64_t>(limit.rlim_cur);
}

int64_t PosixFileSystem::FreeBytesAt(const std::string& name) {
  std::string path;
  if (resolver_.Resolve(name, &path) != dos::kOk) return -1;
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

int PosixFileSystem::GetAttributes(const std::string& name, unsigned char* attributes) {
  *attributes = 0;
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return HostFailure(errno, path);
  if (S_ISDIR(st.st_mode)) *attributes |= dos::kAttrDirectory;
  if ((st.st_mode & S_IWUSR) == 0) *attributes |= dos::kAttrReadOnly;
  return dos::kOk;
}

int PosixFileSystem::Delete(const std::string& name) {
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  resolver_.Forget(path);
  if (unlink(path.c_str()) != 0) return HostFailure(errno, path);
  return dos::kOk;
}

int PosixFileSystem::ResolveRenamed(const std::string& from, const std::string& to,
                                    std::string* from_path, std::string* to_path, bool as_listed) {
  auto resolve = [&](const std::string& name, std::string* path) {
    return as_listed ? resolver_.ResolveForOpen(name, path) : resolver_.Resolve(name, path);
  };
  int code = resolve(from, from_path);
  if (code == dos::kOk) code = resolve(to, to_path);
  if (code != dos::kOk) return code;
  resolver_.Forget(*from_path);
  resolver_.Forget(*to_path);
  return dos::kOk;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  std::string from_path, to_path;
  int code = ResolveRenamed(from, to, &from_path, &to_path);
  if (code != dos::kOk) return code;
  int err = RenameNoReplace(from_path, to_path);
  if (err == EEXIST || err == ENOTEMPTY) return dos::kAccessDenied;
  return DosErrorFromErrno(RenameErrno(err, from_path));
}

int PosixFileSystem::Replace(const std::string& from, const std::string& to) {
  std::string from_path, to_path;
  int code = ResolveRenamed(from, to, &from_path, &to_path);
  if (code != dos::kOk) return code;
  return DosErrorFromErrno(RenameErrno(ReplaceKeepingPlace(from_path, to_path), from_path));
}

int PosixFileSystem::ReplaceAsListed(const std::string& from, const std::string& to) {
  std::string from_path, to_path;
  int code = ResolveRenamed(from, to, &from_path, &to_path, /*as_listed=*/true);
  if (code != dos::kOk) return code;
  return DosErrorFromErrno(RenameErrno(ReplaceKeepingPlace(from_path, to_path), from_path));
}

int PosixFileSystem::MakePrivateDirectory(const std::string& name, const TreeModel& model,
                                          std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  resolver_.Forget(path);
  HostTreeModel host_model;
  if (!model.directory.empty()) host_model.directory = HostPath(model.directory);
  if (!model.file.empty()) host_model.file = HostPath(model.file);
  return MakePrivateHostDirectory(path, name, host_model, threads_, directory);
}

int PosixFileSystem::OpenDirectory(const std::string& name,
                                   std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  return OpenHostDirectory(path, name, threads_, directory);
}

bool PosixFileSystem::RootInOpenDirectory(const std::string& name) {
  std::string path;
  return resolver_.Resolve(name, &path) == dos::kOk && RootInOpenHostDirectory(path);
}

int PosixFileSystem::ExchangeDirectory(const std::string& from, const std::string& to) {
  std::string from_path, to_path;
  int code = ResolveRenamed(from, to, &from_path, &to_path);
  if (code != dos::kOk) return code;
  struct stat st;
  if (lstat(to_path.c_str(), &st) != 0) {
    if (errno != ENOENT) return DosErrorFromErrno(PathErrno(errno, to_path));
    int err = RenameNoReplace(from_path, to_path);
    if (err == EEXIST || err == ENOTEMPTY) return dos::kAccessDenied;
    return DosErrorFromErrno(RenameErrno(err, from_path));
  }
  if (!S_ISDIR(st.st_mode)) return dos::kAccessDenied;
  if (renameat2(AT_FDCWD, from_path.c_str(), AT_FDCWD, to_path.c_str(), RENAME_EXCHANGE) != 0)
    return DosErrorFromErrno(RenameErrno(errno, from_path));
  return dos::kOk;
}

int PosixFileSystem::RemoveTree(const std::string& name) {
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  resolver_.Forget(path);
  return DosErrorFromErrno(PathErrno(RemoveHostTree(path, threads_), path));
}

int PosixFileSystem::TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) {
  lock->reset();
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  const bool existed = NameExists(path);
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return HostFailure(errno, path);
  if (!existed) GiveToDirectoryOwner(fd, path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return dos::kAccessDenied;
  }
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    int err = errno;
    close(fd);
    return err == EAGAIN || err == EACCES ? dos::kLockViolation : DosErrorFromErrno(err);
  }
  *lock = std::make_unique<PosixFileHandle>(fd);
  return dos::kOk;
}

int64_t PosixFileSystem::DiskFreeBytes(int drive) {
  std::string path;
  if (drive == 0) {
    path = resolver_.CurrentDirectory();
  } else {
    if (drive < 0 || drive > 26 || resolver_.DriveRoot(drive).empty()) return -1;
    std::string root = {static_cast<char>('A' + drive - 1), ':', '\\'};
    if (resolver_.Resolve(root, &path) != dos::kOk) return -1;
  }
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

int PosixFileSystem::Identify(const std::string& name, FileIdentity* identity) {
  *identity = FileIdentity{};
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  identity->canonical_path = CanonicalPath(path);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return dos::kOk;
  identity->kind = KindOf(st.st_mode);
  identity->device = static_cast<uint64_t>(st.st_dev);
  identity->inode = static_cast<uint64_t>(st.st_ino);
  identity->size = static_cast<int64_t>(st.st_size);
  identity->modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return dos::kOk;
}

int PosixFileSystem::Stamp(const std::string& name, FileStamp* stamp) {
  std::string path;
  return StampHostPath(resolver_.Resolve(name, &path), path, stamp);
}

int PosixFileSystem::StampAsListed(const std::string& name, FileStamp* stamp) {
  std::string path;
  return StampHostPath(resolver_.ResolveForOpen(name, &path), path, stamp);
}

int PosixFileSystem::StampHostPath(int resolved, const std::string& path, FileStamp* stamp) {
  *stamp = FileStamp{};
  if (resolved != dos::kOk) return resolved;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    int err = PathErrno(errno, path);
    return err == ENOENT ? dos::kOk : DosErrorFromErrno(err);
  }
  StampFromStat(st, stamp);
  return dos::kOk;
}

std::string PosixFileSystem::HostPath(const std::string& name) {
  std::string path;
  if (resolver_.Resolve(name, &path) == dos::kOk) return path;
  path = name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The effective ids decide, as they do for the run's own opens.
int PosixFileSystem::CheckWriteAccess(const std::string& name) {
  std::string path;
  int code = resolver_.Resolve(name, &path);
  if (code != dos::kOk) return code;
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return dos::kOk;
  if (errno == ENOENT) return dos::kOk;
  return DosErrorFromErrno(errno);
}

std::string PosixFileSystem::UnmappedDrive(const std::string& name) {
  bool has_drive = name.size() >= 2 && name[1] == ':' &&
                   ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (!has_drive) return "";
  int drive = (name[0] & ~0x20) - 'A' + 1;
  if (!resolver_.DriveRoot(drive).empty()) return "";
  return std::string(1, static_cast<char>('A' + drive - 1)) + ":";
}

}  // namespace felm

namespace felm {

// F_OFD_GETLK tells of a lock another open holds without taking one; the
// file is opened for reading only, so no write lock could be taken anyway.
bool PosixFileSystem::RunLockHeld(const std::string& name) {
  std::string path;
  if (resolver_.Resolve(name, &path) != dos::kOk) return false;
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  bool held = fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
  close(fd);
  return held;
}

}  // namespace felm
