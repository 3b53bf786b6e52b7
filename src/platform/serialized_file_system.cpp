/*
 * Puts one lock in front of a file system so that threads can share it. A call takes the mutex,
 * runs the same call on the target and hands back its result. Directory handles are wrapped too
 * and point to the same mutex, so work through a handle and work through the file system exclude
 * each other. The mutex is not recursive: target code running under it must not call back into
 * this object or into a locking method of a wrapped handle, or the thread may block on itself.
 */
#include "platform/serialized_file_system.h"

namespace felm {

int SerializedFileSystem::Open(const std::string& name, OpenMode mode,
                               std::unique_ptr<FileHandle>* file) {
  // The lock covers the opening only. The handle put in *file is the target's own, not a wrapper,
  // so what is later done through it does not take this mutex.
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->Open(name, mode, file);
}

int SerializedFileSystem::OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                                     std::unique_ptr<FileHandle>* file) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->OpenShared(name, mode, share, file);
}

int SerializedFileSystem::OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                                           std::unique_ptr<FileHandle>* file) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->OpenSharedNoLink(name, mode, share, file);
}

int SerializedFileSystem::SyncDirectory(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->SyncDirectory(name);
}

int SerializedFileSystem::SyncFileSystem(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->SyncFileSystem(name);
}

int SerializedFileSystem::ListDirectory(const std::string& name,
                                        std::vector<std::string>* entries) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->ListDirectory(name, entries);
}

int64_t SerializedFileSystem::FreeBytesAt(const std::string& name) {
  // The answer holds for the moment of the call. The mutex does not join two calls into one step,
  // so another thread's call can come in before the caller acts on the number.
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->FreeBytesAt(name);
}

int64_t SerializedFileSystem::OpenFileLimit() {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->OpenFileLimit();
}

int SerializedFileSystem::StampAsListed(const std::string& name, FileStamp* stamp) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->StampAsListed(name, stamp);
}

int SerializedFileSystem::CheckWriteAccess(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->CheckWriteAccess(name);
}

int SerializedFileSystem::GetAttributes(const std::string& name, unsigned char* attributes) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->GetAttributes(name, attributes);
}

int SerializedFileSystem::Delete(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->Delete(name);
}

int SerializedFileSystem::Rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->Rename(from, to);
}

int SerializedFileSystem::Replace(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->Replace(from, to);
}

int64_t SerializedFileSystem::DiskFreeBytes(int drive) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->DiskFreeBytes(drive);
}

std::string SerializedFileSystem::HostPath(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->HostPath(name);
}

int SerializedFileSystem::Identify(const std::string& name, FileIdentity* identity) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->Identify(name, identity);
}

int SerializedFileSystem::TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->TakeRunLock(name, lock);
}

bool SerializedFileSystem::RunLockHeld(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->RunLockHeld(name);
}

int SerializedFileSystem::Stamp(const std::string& name, FileStamp* stamp) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->Stamp(name, stamp);
}

namespace {

// The target's directory handle with each call under the file system's
// mutex: what it makes are names in the file system, as the file system's
// own calls make them. The file handles it returns are the target's.
class SerializedDirectoryHandle : public DirectoryHandle {
 public:
  // Borrows the mutex and takes over the target handle. Nothing is locked here, since the code
  // that builds a wrapper already holds the mutex.
  SerializedDirectoryHandle(std::mutex* mutex, std::unique_ptr<DirectoryHandle> target)
      : mutex_(mutex), target_(std::move(target)) {}

  int CreateFile(const std::string& name, std::unique_ptr<FileHandle>* file) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->CreateFile(name, file);
  }
  int OpenFile(const std::string& name, std::unique_ptr<FileHandle>* file) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->OpenFile(name, file);
  }
  int MakeDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    // The target fills a local first, because the caller gets a wrapper around the new handle and
    // not the handle itself. The wrapper receives the same mutex pointer, so a directory several
    // levels down still locks the one mutex of the file system.
    std::unique_ptr<DirectoryHandle> made;
    // On a nonzero code *directory becomes null. Either way a handle the caller had there before
    // is destroyed, with the mutex still held.
    int code = target_->MakeDirectory(name, &made);
    *directory =
        code == 0 ? std::make_unique<SerializedDirectoryHandle>(mutex_, std::move(made)) : nullptr;
    return code;
  }
  int OpenDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    std::unique_ptr<DirectoryHandle> opened;
    int code = target_->OpenDirectory(name, &opened);
    *directory =
        code == 0 ? std::make_unique<SerializedDirectoryHandle>(mutex_, std::move(opened)) : nullptr;
    return code;
  }
  int LinkFrom(DirectoryHandle& from, const std::string& name,
               const FileStamp& expected) override {
    // `from` is passed on as it came. If it is a wrapper on the same mutex, its locking methods
    // would take the mutex held here a second time, so the target can only use HostDescriptor,
    // name and ThreadSafe on it.
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->LinkFrom(from, name, expected);
  }
  int CopyFrom(DirectoryHandle& from, const std::string& name, const FileStamp& expected,
               FileStamp* made) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->CopyFrom(from, name, expected, made);
  }
  // Takes no lock, which lets a target ask `from` for its descriptor while LinkFrom or CopyFrom
  // holds the mutex.
  int HostDescriptor() const override { return target_->HostDescriptor(); }
  int Delete(const std::string& name) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->Delete(name);
  }
  int RemoveTree(const std::string& name) override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->RemoveTree(name);
  }
  int RemoveWhole() override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->RemoveWhole();
  }
  int OpenToReaders() override {
    std::lock_guard<std::mutex> hold(*mutex_);
    return target_->OpenToReaders();
  }
  // Does not ask the target: the locking is done in this wrapper, so the answer stays true even
  // where the target's own is false.
  bool ThreadSafe() const override { return true; }
  const std::string& name() const override { return target_->name(); }

 private:
  // Not owned: it is the mutex inside the SerializedFileSystem the handle came from. That object
  // must outlive its directory handles and those opened through them, or a later call would lock a
  // destroyed mutex.
  std::mutex* mutex_;
  std::unique_ptr<DirectoryHandle> target_;
};

}  // namespace

int SerializedFileSystem::MakePrivateDirectory(const std::string& name, const TreeModel& model,
                                               std::unique_ptr<DirectoryHandle>* directory) {
  std::lock_guard<std::mutex> hold(mutex_);
  std::unique_ptr<DirectoryHandle> made;
  // The first handle of a tree is wrapped here with the address of this object's mutex;
  // directories made or opened through it inherit that pointer.
  int code = target()->MakePrivateDirectory(name, model, &made);
  *directory =
      code == 0 ? std::make_unique<SerializedDirectoryHandle>(&mutex_, std::move(made)) : nullptr;
  return code;
}

int SerializedFileSystem::OpenDirectory(const std::string& name,
                                        std::unique_ptr<DirectoryHandle>* directory) {
  std::lock_guard<std::mutex> hold(mutex_);
  std::unique_ptr<DirectoryHandle> opened;
  int code = target()->OpenDirectory(name, &opened);
  *directory =
      code == 0 ? std::make_unique<SerializedDirectoryHandle>(&mutex_, std::move(opened)) : nullptr;
  return code;
}

bool SerializedFileSystem::RootInOpenDirectory(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->RootInOpenDirectory(name);
}

int SerializedFileSystem::ExchangeDirectory(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->ExchangeDirectory(from, to);
}

int SerializedFileSystem::RemoveTree(const std::string& name) {
  // The whole removal runs under one lock, so a large tree keeps other threads' calls waiting
  // until the target returns.
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->RemoveTree(name);
}

std::string SerializedFileSystem::UnmappedDrive(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target()->UnmappedDrive(name);
}

}  // namespace felm
