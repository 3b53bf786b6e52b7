/*
 * Each method takes the one mutex, makes the same call on the target and returns its result
 * unchanged, so calls from different threads reach the target one after another. The guard lives
 * until the method returns, which also releases the mutex if the target throws. Only single calls
 * are serialized: between two calls of one thread, another thread's call may run. The mutex is not
 * recursive, so a target that called back into this object from the same thread would deadlock.
 */
#include "platform/serialized_file_system.h"

namespace felm {

int SerializedFileSystem::Open(const std::string& name, OpenMode mode,
                               std::unique_ptr<FileHandle>* file) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The target fills in `*file` while the mutex is held; later reads and writes through the handle
  // do not pass through here.
  return target_->Open(name, mode, file);
}

int SerializedFileSystem::OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                                     std::unique_ptr<FileHandle>* file) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->OpenShared(name, mode, share, file);
}

int SerializedFileSystem::OpenSharedNoLink(const std::string& name, OpenMode mode,
                                           ShareMode share, std::unique_ptr<FileHandle>* file) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->OpenSharedNoLink(name, mode, share, file);
}

int SerializedFileSystem::SyncDirectory(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->SyncDirectory(name);
}

int SerializedFileSystem::SyncFileSystem(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Other threads' file system calls wait for as long as the sync takes.
  return target_->SyncFileSystem(name);
}

int SerializedFileSystem::ListDirectory(const std::string& name,
                                        std::vector<std::string>* entries) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->ListDirectory(name, entries);
}

int64_t SerializedFileSystem::FreeBytesAt(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The figure describes the moment of the call; another thread may use up space as soon as the
  // mutex is released.
  return target_->FreeBytesAt(name);
}

int SerializedFileSystem::GetAttributes(const std::string& name, unsigned char* attributes) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->GetAttributes(name, attributes);
}

int SerializedFileSystem::Delete(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->Delete(name);
}

int SerializedFileSystem::Rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->Rename(from, to);
}

int SerializedFileSystem::Replace(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->Replace(from, to);
}

int64_t SerializedFileSystem::DiskFreeBytes(int drive) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->DiskFreeBytes(drive);
}

std::string SerializedFileSystem::HostPath(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The returned string is built before the guard is destroyed, so the target's state is not read
  // after the mutex is free.
  return target_->HostPath(name);
}

int SerializedFileSystem::Identify(const std::string& name, FileIdentity* identity) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->Identify(name, identity);
}

int SerializedFileSystem::TakeRunLock(const std::string& name,
                                      std::unique_ptr<FileHandle>* lock) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Testing and taking belong in this one call: asking RunLockHeld first would let another thread
  // in between the two.
  return target_->TakeRunLock(name, lock);
}

bool SerializedFileSystem::RunLockHeld(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->RunLockHeld(name);
}

int SerializedFileSystem::Stamp(const std::string& name, FileStamp* stamp) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->Stamp(name, stamp);
}

int SerializedFileSystem::MakeDirectory(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->MakeDirectory(name);
}

int SerializedFileSystem::ExchangeDirectory(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->ExchangeDirectory(from, to);
}

int SerializedFileSystem::RemoveTree(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The mutex covers the whole removal, so no other call through this object sees the tree half
  // removed.
  return target_->RemoveTree(name);
}

std::string SerializedFileSystem::UnmappedDrive(const std::string& name) {
  std::lock_guard<std::mutex> hold(mutex_);
  return target_->UnmappedDrive(name);
}

}  // namespace felm
