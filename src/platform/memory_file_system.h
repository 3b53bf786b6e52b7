#ifndef FELM_PLATFORM_MEMORY_FILE_SYSTEM_H_
#define FELM_PLATFORM_MEMORY_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_path_resolver.h"
#include "platform/file_system.h"

namespace felm {

// The DOS file services over files held in memory, for runs of the whole
// program that must be fast and touch no disk. Names resolve as on the
// host (drives, both separators, ".."), case-insensitively: every path is
// kept upper-cased. Directories exist only when made with AddDirectory.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem(DriveRoots drives, std::string current_directory);

  // Test set-up: makes the directory and its parents.
  void AddDirectory(const std::string& host_path);
  void WriteFile(const std::string& host_path, std::string bytes);
  // Every file by its upper-cased host path.
  std::map<std::string, std::string> Files() const;
  // Files made by a create that still stand under the name they were made
  // with: the program writes every list under a temporary name and renames
  // it, so these are temporary files left behind.
  std::set<std::string> CreatedAndKept() const;

  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override;
  int ListDirectory(const std::string& name, std::vector<std::string>* entries) override;
  int GetAttributes(const std::string& name, unsigned char* attributes) override;
  int Delete(const std::string& name) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  int64_t DiskFreeBytes(int drive) override;
  std::string HostPath(const std::string& name) override;
  int Identify(const std::string& name, FileIdentity* identity) override;
  // One process and no locks: the lock file is made, and the lock is
  // always had.
  int TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) override {
    return Open(name, OpenMode::kOpenOrCreate, lock);
  }

 private:
  struct Node {
    std::string bytes;
    uint64_t inode = 0;
  };

  // The upper-cased host path of a DOS name, or a DOS code.
  int Resolve(const std::string& name, std::string* path) const;
  bool ParentExists(const std::string& path) const;

  DriveRoots drives_;
  std::string current_directory_;
  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> directories_;
  std::set<std::string> created_;
  uint64_t next_inode_ = 1;
};

}  // namespace felm

#endif  // FELM_PLATFORM_MEMORY_FILE_SYSTEM_H_
