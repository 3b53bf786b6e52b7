#include "platform/posix_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/posix_file_handle.h"
#include "platform/posix_file_system.h"
#include "platform/remove_tree.h"
#include "platform/resource_failure.h"

namespace felm {
namespace {

// The process's umask, read without changing it (umask(2) can only set
// it, and other threads make files meanwhile); 022 where the host does
// not tell.
mode_t CurrentUmask() {
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned int value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value & 0777);
        break;
      }
    }
    std::fclose(status);
  }
  return mask;
}

bool OpenToOthers(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
}

// "dir/name" -> "dir" and "name"; "name" -> "." and "name".
void SplitPath(const std::string& path, std::string* parent, std::string* base) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  *parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
  *base = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

int OpenDirectoryAt(int dir_fd, const char* name) {
  int fd;
  do {
    fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A file that fails to change hands stays the run's, as it was made, or
// takes the group alone where the run is a member of it. The mode comes
// after, since fchown may clear set-id bits.
void GiveAway(int fd, const GivenAttributes& given) {
  if (given.give && fchown(fd, given.user, given.group) != 0 && given.set_mode &&
      fchown(fd, static_cast<uid_t>(-1), given.group) != 0) {
    // Not a member of the group either: the file keeps the run's.
  }
  if (given.set_mode) fchmod(fd, given.mode);
}

// What the tree takes from the one it replaces, whose directory or one of
// whose files `st` describes.
GivenAttributes TakenFrom(const struct stat& st, mode_t bits) {
  GivenAttributes given;
  given.give = st.st_uid != geteuid() || st.st_gid != getegid();
  given.user = st.st_uid;
  given.group = st.st_gid;
  given.set_mode = true;
  given.mode = st.st_mode & bits;
  return given;
}

}  // namespace

PosixDirectoryHandle::PosixDirectoryHandle(int fd, std::string name, std::string host_path,
                                           GivenOwner owner, bool top, mode_t mode,
                                           const ThreadBudget& threads)
    : fd_(fd),
      name_(std::move(name)),
      host_path_(std::move(host_path)),
      owner_(owner),
      top_(top),
      mode_(mode),
      threads_(threads) {}

PosixDirectoryHandle::~PosixDirectoryHandle() { close(fd_); }

int PosixDirectoryHandle::Failure(int err, const std::string& name) const {
  if (IsResourceErrno(err)) NoteResourceFailure(DosErrorFromErrno(err), host_path_ + "/" + name);
  return DosErrorFromErrno(err);
}

int PosixDirectoryHandle::CreateFile(const std::string& name, std::unique_ptr<FileHandle>* file) {
  file->reset();
  int fd;
  do {
    fd = openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure(errno, name);
  GiveAway(fd, owner_.files);
  *file = std::make_unique<PosixFileHandle>(fd, 0);
  return dos::kOk;
}

int PosixDirectoryHandle::OpenFile(const std::string& name, std::unique_ptr<FileHandle>* file) {
  file->reset();
  int fd;
  do {
    fd = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure(errno, name);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return dos::kAccessDenied;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *file = std::make_unique<PosixFileHandle>(fd, static_cast<int64_t>(st.st_size));
  return dos::kOk;
}

int PosixDirectoryHandle::MakeDirectory(const std::string& name,
                                        std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  if (mkdirat(fd_, name.c_str(), 0755) != 0) return Failure(errno, name);
  int fd = OpenDirectoryAt(fd_, name.c_str());
  if (fd < 0) return Failure(errno, name);
  // The run goes on writing in it, and the next run removes what is in it.
  GivenAttributes given = owner_.directories;
  if (given.set_mode) given.mode |= S_IRWXU;
  GiveAway(fd, given);
  *directory = std::make_unique<PosixDirectoryHandle>(fd, name_ + "/" + name,
                                                      host_path_ + "/" + name, owner_, false, 0,
                                                      threads_);
  return dos::kOk;
}

int PosixDirectoryHandle::OpenDirectory(const std::string& name,
                                        std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  int fd = OpenDirectoryAt(fd_, name.c_str());
  if (fd < 0) return Failure(errno, name);
  *directory = std::make_unique<PosixDirectoryHandle>(fd, name_ + "/" + name,
                                                      host_path_ + "/" + name, owner_, false, 0,
                                                      threads_);
  return dos::kOk;
}

bool PosixDirectoryHandle::Reusable(const struct stat& st, const FileStamp& expected) const {
  FileStamp found;
  StampFromStat(st, &found);
  bool owner = st.st_uid == geteuid() || (owner_.files.give && st.st_uid == owner_.files.user);
  return found.regular && owner && found.size == expected.size &&
         found.mtime_ns == expected.mtime_ns;
}

int PosixDirectoryHandle::LinkFrom(DirectoryHandle& from, const std::string& name,
                                   const FileStamp& expected) {
  int from_fd = from.HostDescriptor();
  if (from_fd < 0) return dos::kInvalidFunction;
  // Without AT_SYMLINK_FOLLOW a link at the old name is linked as the link
  // itself, which the look below then refuses. The look is at the new
  // name, in the tree no other user can reach yet: what it finds is what
  // stays.
  if (linkat(from_fd, name.c_str(), fd_, name.c_str(), 0) != 0) {
    int err = errno;
    if (err == ENOENT) return dos::kFileNotFound;
    if (err == EEXIST) return dos::kFileExists;
    // Another file system, one without links (EPERM), a file with all the
    // links it may have, a file another user owns under protected links:
    // a copy may still do.
    return err == EXDEV ? dos::kNotSameDevice : dos::kInvalidFunction;
  }
  struct stat st;
  if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !Reusable(st, expected)) {
    unlinkat(fd_, name.c_str(), 0);
    return dos::kAccessDenied;
  }
  return dos::kOk;
}

int PosixDirectoryHandle::CopyFrom(DirectoryHandle& from, const std::string& name,
                                   const FileStamp& expected, FileStamp* made) {
  *made = FileStamp{};
  int from_fd = from.HostDescriptor();
  if (from_fd < 0) return dos::kInvalidFunction;
  int in;
  do {
    in = openat(from_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (in < 0 && errno == EINTR);
  if (in < 0) return errno == ELOOP ? dos::kAccessDenied : DosErrorFromErrno(errno);
  struct stat st;
  if (fstat(in, &st) != 0 || !Reusable(st, expected)) {
    close(in);
    return dos::kAccessDenied;
  }
  std::unique_ptr<FileHandle> out;
  int code = CreateFile(name, &out);
  if (code == 0) {
    char buffer[64 * 1024];
    int64_t left = expected.size;
    while (code == 0 && left > 0) {
      ssize_t n = read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Shorter than it was a moment ago: written meanwhile.
        code = n < 0 ? DosErrorFromErrno(errno) : dos::kAccessDenied;
        break;
      }
      code = out->Write(buffer, static_cast<size_t>(n));
      left -= n;
    }
    if (code == 0) code = out->Stamp(made);
    int closed = out->Close();
    if (code == 0) code = closed;
    if (code != 0) unlinkat(fd_, name.c_str(), 0);
  }
  close(in);
  return code;
}

int PosixDirectoryHandle::Delete(const std::string& name) {
  if (unlinkat(fd_, name.c_str(), 0) != 0) return Failure(errno, name);
  return dos::kOk;
}

int PosixDirectoryHandle::RemoveTree(const std::string& name) {
  int err = RemoveTreeAt(fd_, name, threads_);
  return err == 0 ? dos::kOk : Failure(err, name);
}

int PosixDirectoryHandle::RemoveWhole() {
  int err = EmptyHostDirectory(fd_, threads_);
  if (err != 0) return Failure(err, "");
  // rmdir fails on anything but an empty directory, a link included.
  if (StillNamed() && rmdir(host_path_.c_str()) != 0) return Failure(errno, "");
  return dos::kOk;
}

bool PosixDirectoryHandle::StillNamed() const {
  struct stat by_name, opened;
  return lstat(host_path_.c_str(), &by_name) == 0 && fstat(fd_, &opened) == 0 &&
         S_ISDIR(by_name.st_mode) && by_name.st_dev == opened.st_dev &&
         by_name.st_ino == opened.st_ino;
}

int PosixDirectoryHandle::OpenToReaders() {
  if (!top_) return dos::kInvalidFunction;
  if (!StillNamed()) return dos::kAccessDenied;
  if (!owner_.directories.set_mode && fchmod(fd_, mode_) != 0) return Failure(errno, "");
  GiveAway(fd_, owner_.directories);
  return dos::kOk;
}

int OpenHostDirectory(const std::string& path, const std::string& name,
                      const ThreadBudget& threads, std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  int fd;
  do {
    fd = open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    if (IsResourceErrno(err)) NoteResourceFailure(DosErrorFromErrno(err), path);
    return err == ENOENT ? dos::kPathNotFound : DosErrorFromErrno(err);
  }
  *directory = std::make_unique<PosixDirectoryHandle>(fd, name, trimmed, GivenOwner{}, false, 0,
                                                      threads);
  return dos::kOk;
}

bool RootInOpenHostDirectory(const std::string& path) {
  if (geteuid() != 0) return false;
  std::string parent, base;
  SplitPath(path, &parent, &base);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && OpenToOthers(st);
}

int MakePrivateHostDirectory(const std::string& path, const std::string& name,
                             const HostTreeModel& model, const ThreadBudget& threads,
                             std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  std::string parent, base;
  SplitPath(path, &parent, &base);
  int parent_fd;
  do {
    parent_fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (parent_fd < 0 && errno == EINTR);
  if (parent_fd < 0) {
    int err = errno;
    if (IsResourceErrno(err)) NoteResourceFailure(DosErrorFromErrno(err), parent);
    return DosErrorFromErrno(err == ENOENT ? ENOTDIR : err);
  }
  // The directory that holds it is looked at once it is open: the one
  // looked at is the one it is made in.
  struct stat holder = {};
  const bool root = geteuid() == 0;
  int err = fstat(parent_fd, &holder) != 0 ? errno : 0;
  if (err == 0 && root && OpenToOthers(holder)) err = EACCES;
  if (err == 0 && mkdirat(parent_fd, base.c_str(), 0700) != 0) err = errno;
  int fd = -1;
  if (err == 0) {
    fd = OpenDirectoryAt(parent_fd, base.c_str());
    if (fd < 0) err = errno;
  }
  close(parent_fd);
  if (err != 0) {
    if (IsResourceErrno(err)) NoteResourceFailure(DosErrorFromErrno(err), path);
    return DosErrorFromErrno(err);
  }
  // What was opened must be what was made: the run's own, private. The
  // set-group-ID bit a directory takes from its parent stays, so that its
  // files take the group as they did.
  struct stat made = {};
  bool ours = fstat(fd, &made) == 0 && S_ISDIR(made.st_mode) && made.st_uid == geteuid() &&
              (made.st_mode & 077) == 0;
  const mode_t private_mode = 0700 | (made.st_mode & S_ISGID);
  if (!ours || ((made.st_mode & 07777) != private_mode && fchmod(fd, private_mode) != 0)) {
    close(fd);
    return dos::kAccessDenied;
  }
  GivenOwner owner;
  owner.files.give = root && (holder.st_uid != made.st_uid || holder.st_gid != made.st_gid);
  owner.files.user = holder.st_uid;
  owner.files.group = holder.st_gid;
  owner.directories = owner.files;
  // The tree it replaces: as named, no link followed.
  struct stat old;
  if (!model.directory.empty() && lstat(model.directory.c_str(), &old) == 0 && S_ISDIR(old.st_mode))
    owner.directories = TakenFrom(old, 07777);
  // Set-id bits mean nothing on a page; they are not copied.
  if (!model.file.empty() && lstat(model.file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    owner.files = TakenFrom(old, 0777);
  *directory = std::make_unique<PosixDirectoryHandle>(
      fd, name, path, owner, true, (0755 & ~CurrentUmask()) | (made.st_mode & S_ISGID), threads);
  return dos::kOk;
}

}  // namespace felm
