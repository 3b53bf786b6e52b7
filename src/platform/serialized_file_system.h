#ifndef FELM_PLATFORM_SERIALIZED_FILE_SYSTEM_H_
#define FELM_PLATFORM_SERIALIZED_FILE_SYSTEM_H_

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system_wrapper.h"

namespace felm {

// Lets several threads share one file system: every call of the file system
// itself runs under one mutex, since a file system may keep state between
// calls (the resolver's cache of directories). The handles it opens are the
// target's and are not guarded: each belongs to the one thread that uses
// it, and a handle of the host touches nothing but its descriptor.
// Every call of FileSystem is overridden to take the mutex: one only
// inherited from the wrapper would reach the target unguarded (a call added
// to FileSystem belongs here too).
class SerializedFileSystem : public FileSystemWrapper {
 public:
  explicit SerializedFileSystem(FileSystem* target) : FileSystemWrapper(target) {}

  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override;
  int OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                 std::unique_ptr<FileHandle>* file) override;
  int OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                       std::unique_ptr<FileHandle>* file) override;
  int SyncDirectory(const std::string& name) override;
  int SyncFileSystem(const std::string& name) override;
  int ListDirectory(const std::string& name, std::vector<std::string>* entries) override;
  int64_t OpenFileLimit() override;
  int64_t FreeBytesAt(const std::string& name) override;
  int Stamp(const std::string& name, FileStamp* stamp) override;
  int StampAsListed(const std::string& name, FileStamp* stamp) override;
  int GetAttributes(const std::string& name, unsigned char* attributes) override;
  int Delete(const std::string& name) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  // The directory handle's calls go under the same mutex.
  int MakePrivateDirectory(const std::string& name, const TreeModel& model,
                           std::unique_ptr<DirectoryHandle>* directory) override;
  int OpenDirectory(const std::string& name,
                    std::unique_ptr<DirectoryHandle>* directory) override;
  bool RootInOpenDirectory(const std::string& name) override;
  int ExchangeDirectory(const std::string& from, const std::string& to) override;
  int RemoveTree(const std::string& name) override;
  int64_t DiskFreeBytes(int drive) override;
  std::string HostPath(const std::string& name) override;
  int CheckWriteAccess(const std::string& name) override;
  std::string UnmappedDrive(const std::string& name) override;
  int Identify(const std::string& name, FileIdentity* identity) override;
  int TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) override;
  bool RunLockHeld(const std::string& name) override;
  bool ThreadSafe() const override { return true; }

 private:
  std::mutex mutex_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_SERIALIZED_FILE_SYSTEM_H_
