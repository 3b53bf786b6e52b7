#ifndef FELM_PLATFORM_READ_ONLY_FILE_SYSTEM_H_
#define FELM_PLATFORM_READ_ONLY_FILE_SYSTEM_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system_wrapper.h"

namespace felm {

// A FileSystem that forwards every reading operation to another and
// refuses every one that could change a file, a directory or a lock: opens
// for writing or creating, writes, syncs, deletes, renames, the run lock.
// A refused operation fails with kAccessDenied and is kept in refusals(),
// so that a caller that must never write (the configuration check) can tell
// a refused write as the bug it is. Sharing modes are dropped: a reader that
// only looks takes no lock a running board program could meet.
// Every other call is the target's.
class ReadOnlyFileSystem : public FileSystemWrapper {
 public:
  // Does not take ownership of `target`, which must outlive this and every
  // handle it returns.
  explicit ReadOnlyFileSystem(FileSystem* target) : FileSystemWrapper(target) {}

  // One text per refused operation: what was asked, and the host path.
  const std::vector<std::string>& refusals() const { return refusals_; }
  // Records a refused operation; returns kAccessDenied. For the handles.
  int Refuse(const std::string& operation, const std::string& name);

  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override;
  int OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                 std::unique_ptr<FileHandle>* file) override;
  int OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                       std::unique_ptr<FileHandle>* file) override;
  int SyncDirectory(const std::string& name) override;
  int SyncFileSystem(const std::string& name) override { return Refuse("sync", name); }
  int Delete(const std::string& name) override;
  int MakePrivateDirectory(const std::string& name, const TreeModel& /*model*/,
                           std::unique_ptr<DirectoryHandle>* directory) override {
    directory->reset();
    return Refuse("make directory", name);
  }
  int ExchangeDirectory(const std::string& from, const std::string& to) override {
    return Refuse("switch directory", from + " " + to);
  }
  int RemoveTree(const std::string& name) override { return Refuse("remove tree", name); }
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  int TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) override;
  // The refusals are kept unguarded: one thread at a time.
  bool ThreadSafe() const override { return false; }

 private:
  std::vector<std::string> refusals_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_READ_ONLY_FILE_SYSTEM_H_
