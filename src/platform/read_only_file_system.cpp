/*
 * Lets reads through to a target file system and turns changing calls into recorded failures. Open
 * and OpenSharedNoLink accept only kRead and wrap the target's handle, so that a write or sync
 * tried later through that handle comes back to the owner's Refuse. Refuse is where the list of
 * refusals grows, and its return value becomes the result of the refused call.
 */
#include "platform/read_only_file_system.h"

#include "platform/dos_errors.h"

namespace felm {
namespace {

// A handle opened for reading; a write or a sync through it is refused
// too, whatever the target's handle would allow.
class ReadOnlyFileHandle : public FileHandle {
 public:
  ReadOnlyFileHandle(ReadOnlyFileSystem* owner, std::unique_ptr<FileHandle> target,
                     std::string name)
      : owner_(owner), target_(std::move(target)), name_(std::move(name)) {}

  int Read(void* buffer, size_t size, size_t* got) override {
    return target_->Read(buffer, size, got);
  }
  int Write(const void*, size_t) override { return owner_->Refuse("write", name_); }
  int Seek(int64_t offset) override { return target_->Seek(offset); }
  int Size(int64_t* size) override { return target_->Size(size); }
  int Sync() override { return owner_->Refuse("sync", name_); }
  int Close() override { return target_->Close(); }

 private:
  // Not owned: it must outlive the handle, since Write and Sync record their refusals through it.
  ReadOnlyFileSystem* owner_;
  std::unique_ptr<FileHandle> target_;
  std::string name_;
};

}  // namespace

int ReadOnlyFileSystem::Refuse(const std::string& operation, const std::string& name) {
  // Deleting a name whose host path is /b/x is kept as "delete /b/x".
  refusals_.push_back(operation + " " + target()->HostPath(name));
  return dos::kAccessDenied;
}

int ReadOnlyFileSystem::Open(const std::string& name, OpenMode mode,
                             std::unique_ptr<FileHandle>* file) {
  // Cleared first, so that a refused or failed open leaves the caller with no earlier handle.
  file->reset();
  if (mode != OpenMode::kRead) return Refuse("open for writing", name);
  std::unique_ptr<FileHandle> opened;
  int code = target()->Open(name, OpenMode::kRead, &opened);
  if (code == dos::kOk) *file = std::make_unique<ReadOnlyFileHandle>(this, std::move(opened), name);
  return code;
}

int ReadOnlyFileSystem::OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode,
                                         std::unique_ptr<FileHandle>* file) {
  file->reset();
  if (mode != OpenMode::kRead) return Refuse("open for writing", name);
  std::unique_ptr<FileHandle> opened;
  // The target's own no-link open is called rather than Open, with kCompatibility in place of the
  // caller's sharing mode.
  int code = target()->OpenSharedNoLink(name, OpenMode::kRead, ShareMode::kCompatibility, &opened);
  if (code == dos::kOk) *file = std::make_unique<ReadOnlyFileHandle>(this, std::move(opened), name);
  return code;
}

int ReadOnlyFileSystem::OpenShared(const std::string& name, OpenMode mode, ShareMode,
                                   std::unique_ptr<FileHandle>* file) {
  return Open(name, mode, file);
}

int ReadOnlyFileSystem::SyncDirectory(const std::string& name) {
  return Refuse("sync directory", name);
}

int ReadOnlyFileSystem::Delete(const std::string& name) { return Refuse("delete", name); }

int ReadOnlyFileSystem::Rename(const std::string& from, const std::string& to) {
  // Refuse appends a single path, so the new name goes into the operation text: /b/x to /b/y gives
  // "rename to /b/y: /b/x".
  return Refuse("rename to " + target()->HostPath(to) + ":", from);
}

int ReadOnlyFileSystem::Replace(const std::string& from, const std::string& to) {
  return Refuse("replace " + target()->HostPath(to) + " with", from);
}

int ReadOnlyFileSystem::TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) {
  lock->reset();
  return Refuse("take the run lock", name);
}

}  // namespace felm
