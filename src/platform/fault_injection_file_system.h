#ifndef FELM_PLATFORM_FAULT_INJECTION_FILE_SYSTEM_H_
#define FELM_PLATFORM_FAULT_INJECTION_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system_wrapper.h"

namespace felm {

// The operations FaultInjectionFileSystem counts. Handle operations count
// only on handles it returned; those of a directory handle count as the
// file system's on "<directory>/<name>".
enum class FsOperation {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kSize,
  kClose,
  kGetAttributes,
  kDelete,
  kRename,
  kReplace,
  kSync,  // of a file
  kSyncDirectory,
  kSyncFileSystem,
  kListDirectory,
  kMakeDirectory,
  kExchangeDirectory,
  kRemoveTree,
  kOpenToReaders,  // of a directory handle
  kLink,           // a hard link made through a directory handle (LinkFrom)
  kCount           // not an operation: the number of them
};

// Filters which operations a fault counts; empty fields match everything.
struct FaultFilter {
  std::optional<FsOperation> operation;
  // Part of the DOS name (for handle operations the name the file was opened
  // with; for renames either name), compared case-insensitively.
  std::string name_contains;
};

// A FileSystem that forwards to another and fails chosen operations, for
// tests of every failure path: the k-th operation from now, the next write
// to a given file, writes beyond a byte budget (a disk that fills up), and a
// chosen free-space figure. A failed operation does not reach the target,
// except Close, which still closes so that no descriptor leaks.
// The calls it does not override (the questions, the run lock) are the
// target's, uncounted.
class FaultInjectionFileSystem : public FileSystemWrapper {
 public:
  // Does not take ownership of `target`, which must outlive this and every
  // handle it returns.
  explicit FaultInjectionFileSystem(FileSystem* target) : FileSystemWrapper(target) {}

  // The k-th matching operation from now (k = 1 the next) fails once with
  // `code`. Several faults may be pending at once.
  void FailOperation(int k, int code, FaultFilter filter = {});
  // Writes fail with `code` once `bytes` more bytes have been written; the
  // write that crosses the limit writes the part that fits, as a full disk
  // does.
  void FailWritesAfter(int64_t bytes, int code = 101);
  // Makes DiskFreeBytes report `bytes` for every drive; nullopt forwards.
  void SetFreeBytes(std::optional<int64_t> bytes) { free_bytes_ = bytes; }
  // Syncs are still counted (and can fail) but no longer reach the target:
  // for tests that stop a run in process, where nothing unsynced is lost
  // and real syncs would only cost time.
  void SkipSyncs(bool skip = true) { skip_syncs_ = skip; }
  bool skips_syncs() const { return skip_syncs_; }
  // Drops every pending fault and the write budget.
  void ClearFaults();

  int operation_count() const { return operation_count_; }
  int operation_count(FsOperation operation) const { return counts_[static_cast<int>(operation)]; }

  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override;
  // Counts as an open.
  int OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                 std::unique_ptr<FileHandle>* file) override;
  // Counts as an open.
  int OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                       std::unique_ptr<FileHandle>* file) override;
  int SyncDirectory(const std::string& name) override;
  int SyncFileSystem(const std::string& name) override;
  // Counts as an operation of its own.
  int ListDirectory(const std::string& name, std::vector<std::string>* entries) override;
  // The chosen free-space figure too.
  int64_t FreeBytesAt(const std::string& name) override;
  int GetAttributes(const std::string& name, unsigned char* attributes) override;
  int Delete(const std::string& name) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Replace(const std::string& from, const std::string& to) override;
  // Counts as kMakeDirectory.
  int MakePrivateDirectory(const std::string& name, const TreeModel& model,
                           std::unique_ptr<DirectoryHandle>* directory) override;
  // Counts as an open; its handle counts as the others do.
  int OpenDirectory(const std::string& name,
                    std::unique_ptr<DirectoryHandle>* directory) override;
  int ExchangeDirectory(const std::string& from, const std::string& to) override;
  int RemoveTree(const std::string& name) override;
  int64_t DiskFreeBytes(int drive) override;
  // Shared between threads through SerializedFileSystem, as the host's
  // wrappers are.
  bool ThreadSafe() const override { return false; }

  // Counts one operation and returns the code of a fault it sets off, or 0.
  // `other_name` is the second name of a rename. For the handles, which
  // threads of their own may use (the list run's workers and writer).
  int Count(FsOperation operation, const std::string& name, const std::string& other_name = "");
  // How many of `size` bytes may still be written before the budget runs
  // out, and the code of the failure when not all of them.
  size_t WriteAllowance(size_t size, int* code);

 private:
  struct Fault {
    int remaining;
    int code;
    FaultFilter filter;
  };

  std::vector<Fault> faults_;
  std::optional<int64_t> write_budget_;
  int write_budget_code_ = 101;
  std::optional<int64_t> free_bytes_;
  bool skip_syncs_ = false;
  int operation_count_ = 0;
  int counts_[static_cast<int>(FsOperation::kCount)] = {};
  std::mutex count_mutex_;  // Count and WriteAllowance
};

}  // namespace felm

#endif  // FELM_PLATFORM_FAULT_INJECTION_FILE_SYSTEM_H_
