/*
 * Forwards file system calls through one stored pointer: arguments pass on unchanged, and the
 * target's result codes, output parameters and handles come back as they are. The pointer is the
 * only state and is set once, in the constructor, so wrappers can be stacked by giving one as the
 * target of the next. Each method calls its own counterpart on the target and no sibling here, so
 * overriding one method in a subclass leaves the others forwarding as before.
 */
#ifndef FELM_PLATFORM_FILE_SYSTEM_WRAPPER_H_
#define FELM_PLATFORM_FILE_SYSTEM_WRAPPER_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace felm {

// A FileSystem that hands every call to another one: the base of the
// wrappers (serialized, fault-injecting, read-only), which override only
// what they change, so that a call added to FileSystem reaches the target
// through every wrapper instead of falling back to its default there.
class FileSystemWrapper : public FileSystem {
 public:
  // Does not take ownership of `target`, which must outlive the wrapper.
  explicit FileSystemWrapper(FileSystem* target) : target_(target) {}

  // The pointer is private, so a subclass reaches the wrapped file system through this, or calls
  // the base version of a method, to get the unchanged behaviour.
  FileSystem* target() const { return target_; }

  // The handle placed in `file` is the target's own, so later reads and writes on it do not pass
  // through the wrapper. A subclass that must see them has to wrap the handle itself.
  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override {
    return target_->Open(name, mode, file);
  }
  // Goes straight to the target's OpenShared and not through Open above. A subclass that changes
  // how files are opened must therefore override Open, OpenShared and OpenSharedNoLink together,
  // or some opens bypass it.
  int OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                 std::unique_ptr<FileHandle>* file) override {
    return target_->OpenShared(name, mode, share, file);
  }
  int OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                       std::unique_ptr<FileHandle>* file) override {
    return target_->OpenSharedNoLink(name, mode, share, file);
  }
  int SyncDirectory(const std::string& name) override { return target_->SyncDirectory(name); }
  int SyncFileSystem(const std::string& name) override { return target_->SyncFileSystem(name); }
  int ListDirectory(const std::string& name, std::vector<std::string>* entries) override {
    return target_->ListDirectory(name, entries);
  }
  int64_t OpenFileLimit() override { return target_->OpenFileLimit(); }
  int64_t FreeBytesAt(const std::string& name) override { return target_->FreeBytesAt(name); }
  int Stamp(const std::string& name, FileStamp* stamp) override {
    return target_->Stamp(name, stamp);
  }
  int StampAsListed(const std::string& name, FileStamp* stamp) override {
    return target_->StampAsListed(name, stamp);
  }
  int GetAttributes(const std::string& name, unsigned char* attributes) override {
    return target_->GetAttributes(name, attributes);
  }
  int Delete(const std::string& name) override { return target_->Delete(name); }
  int Rename(const std::string& from, const std::string& to) override {
    return target_->Rename(from, to);
  }
  int Replace(const std::string& from, const std::string& to) override {
    return target_->Replace(from, to);
  }
  int MakePrivateDirectory(const std::string& name, const TreeModel& model,
                           std::unique_ptr<DirectoryHandle>* directory) override {
    return target_->MakePrivateDirectory(name, model, directory);
  }
  int OpenDirectory(const std::string& name,
                    std::unique_ptr<DirectoryHandle>* directory) override {
    return target_->OpenDirectory(name, directory);
  }
  bool RootInOpenDirectory(const std::string& name) override {
    return target_->RootInOpenDirectory(name);
  }
  int ExchangeDirectory(const std::string& from, const std::string& to) override {
    return target_->ExchangeDirectory(from, to);
  }
  int RemoveTree(const std::string& name) override { return target_->RemoveTree(name); }
  int64_t DiskFreeBytes(int drive) override { return target_->DiskFreeBytes(drive); }
  std::string HostPath(const std::string& name) override { return target_->HostPath(name); }
  int CheckWriteAccess(const std::string& name) override { return target_->CheckWriteAccess(name); }
  std::string UnmappedDrive(const std::string& name) override {
    return target_->UnmappedDrive(name);
  }
  int Identify(const std::string& name, FileIdentity* identity) override {
    return target_->Identify(name, identity);
  }
  int TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) override {
    return target_->TakeRunLock(name, lock);
  }
  bool RunLockHeld(const std::string& name) override { return target_->RunLockHeld(name); }
  // Forwarding adds no mutable state, so the answer is simply the target's. A subclass that adds
  // state or locking of its own has to answer for itself.
  bool ThreadSafe() const override { return target_->ThreadSafe(); }

 private:
  // Borrowed and used without a null check, so it must be valid from the first call to the last.
  FileSystem* target_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_FILE_SYSTEM_WRAPPER_H_
