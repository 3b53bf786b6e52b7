#ifndef FELM_PLATFORM_POSIX_DIRECTORY_H_
#define FELM_PLATFORM_POSIX_DIRECTORY_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/thread_budget.h"

namespace felm {

// What a file or directory made in a private directory gets: as root the
// owner and group of the directory that holds it, as every file the run
// makes does; or those of the tree it replaces, with their mode.
struct GivenAttributes {
  bool give = false;  // false: what is made stays the run's own
  uid_t user = 0;
  gid_t group = 0;
  bool set_mode = false;  // false: the mode the umask leaves
  mode_t mode = 0;
};
struct GivenOwner {
  GivenAttributes files;
  GivenAttributes directories;
};

// TreeModel with host paths.
struct HostTreeModel {
  std::string directory;
  std::string file;
};

// A directory on the host, open at a descriptor; everything in it is made
// and removed relative to that descriptor (openat, mkdirat, unlinkat with
// O_NOFOLLOW and O_EXCL), never by a path. Files and directories made in
// it go to `owner` at once, through their own descriptors: the tree below
// a private directory is out of every other user's reach until the
// directory itself opens, just before it is published.
class PosixDirectoryHandle : public DirectoryHandle {
 public:
  // Takes `fd`. `host_path` is where it was made; `top` for the directory
  // MakePrivateDirectory made, which OpenToReaders opens with `mode` and
  // the owner of `owner.directories` (whose mode, when set, wins).
  // `threads`: what removing a tree below it may use.
  PosixDirectoryHandle(int fd, std::string name, std::string host_path, GivenOwner owner, bool top,
                       mode_t mode, const ThreadBudget& threads);
  ~PosixDirectoryHandle() override;

  int CreateFile(const std::string& name, std::unique_ptr<FileHandle>* file) override;
  int OpenFile(const std::string& name, std::unique_ptr<FileHandle>* file) override;
  int MakeDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override;
  int OpenDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override;
  int LinkFrom(DirectoryHandle& from, const std::string& name, const FileStamp& expected) override;
  int CopyFrom(DirectoryHandle& from, const std::string& name, const FileStamp& expected,
               FileStamp* made) override;
  int HostDescriptor() const override { return fd_; }
  int Delete(const std::string& name) override;
  int RemoveTree(const std::string& name) override;
  int RemoveWhole() override;
  int OpenToReaders() override;
  bool ThreadSafe() const override { return true; }
  const std::string& name() const override { return name_; }

 private:
  // The DOS code of a failed call on `name`, a want of resources noted.
  int Failure(int err, const std::string& name) const;
  // Whether the host path still names this directory.
  bool StillNamed() const;
  // Whether `st` is a file the tree may take over: a plain file of the
  // run's user, or of the user its files go to, as `expected` found it.
  bool Reusable(const struct stat& st, const FileStamp& expected) const;

  int fd_;
  std::string name_;
  std::string host_path_;
  GivenOwner owner_;
  bool top_;
  mode_t mode_;
  ThreadBudget threads_;
};

// Makes and opens the private directory `path` (0700, the run's own),
// refusing a directory that holds it which other users may write when the
// run is root (RootInOpenDirectory). `name` is its DOS name; the tree
// follows `model` (TreeModel).
int MakePrivateHostDirectory(const std::string& path, const std::string& name,
                             const HostTreeModel& model, const ThreadBudget& threads,
                             std::unique_ptr<DirectoryHandle>* directory);

// Opens the existing directory `path`, its last component not followed
// when it is a link. `name` is its DOS name.
int OpenHostDirectory(const std::string& path, const std::string& name,
                      const ThreadBudget& threads, std::unique_ptr<DirectoryHandle>* directory);

// Whether the run is root's and the directory that holds `path` (links
// followed) may be written by users other than its owner, without the
// sticky bit.
bool RootInOpenHostDirectory(const std::string& path);

}  // namespace felm

#endif  // FELM_PLATFORM_POSIX_DIRECTORY_H_
