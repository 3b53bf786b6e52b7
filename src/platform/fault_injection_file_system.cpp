/*
 * Puts a fault injector in front of another file system, for tests of failure paths. A counted
 * call first goes through Count, which steps the pending faults and returns the code of one that
 * falls due; only on 0 does the call go on to the target, apart from Close, which reaches it
 * either way. Files and directories that the target opens are wrapped in handles pointing back to
 * the same file system object, so work through a handle draws on the same counters, faults and
 * write budget as direct calls. Writes pass a second gate, WriteAllowance, after Count. Output
 * parameters are reset before Count in the opening, listing and attribute calls, so an injected
 * failure leaves no stale result behind.
 */
#include "platform/fault_injection_file_system.h"

#include <algorithm>

namespace felm {
namespace {

// Changes only the 26 ASCII letters, whatever the locale; other bytes, accented characters
// included, stay as they are and so must match exactly.
std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A plain substring test, with no wildcards and no regard for path separators: "list" matches both
// "OUT/LIST.TXT" and "MYLIST/A".
bool NameMatches(const std::string& part, const std::string& name) {
  return AsciiUpper(name).find(AsciiUpper(part)) != std::string::npos;
}

// A handle that reports its operations to the file system that made it.
class FaultInjectionFileHandle : public FileHandle {
 public:
  FaultInjectionFileHandle(FaultInjectionFileSystem* owner, std::unique_ptr<FileHandle> target,
                           std::string name)
      : owner_(owner), target_(std::move(target)), name_(std::move(name)) {}

  // *got is zeroed before the fault check, so a caller that looks at it after an injected failure
  // sees no bytes read.
  int Read(void* buffer, size_t size, size_t* got) override {
    *got = 0;
    if (int code = owner_->Count(FsOperation::kRead, name_)) return code;
    return target_->Read(buffer, size, got);
  }

  // Count comes first, so a write failed by a pending fault uses up none of the byte budget. With
  // 10 bytes of budget left, a write of 16 hands 10 to the target and returns the budget's code;
  // the next write gets an allowance of 0, does not reach the target and returns that code again.
  int Write(const void* data, size_t size) override {
    if (int code = owner_->Count(FsOperation::kWrite, name_)) return code;
    int budget_code = 0;
    size_t allowed = owner_->WriteAllowance(size, &budget_code);
    int code = allowed > 0 ? target_->Write(data, allowed) : 0;
    // A real error from the target takes precedence over the budget's code. The budget was charged
    // before the target wrote, so such a failed write has still used its share.
    return code != 0 ? code : budget_code;
  }

  int Seek(int64_t offset) override {
    if (int code = owner_->Count(FsOperation::kSeek, name_)) return code;
    return target_->Seek(offset);
  }

  int Size(int64_t* size) override {
    *size = 0;
    if (int code = owner_->Count(FsOperation::kSize, name_)) return code;
    return target_->Size(size);
  }

  int Sync() override {
    if (int code = owner_->Count(FsOperation::kSync, name_)) return code;
    // The skip is looked at only after Count, so a fault on kSync still fires while syncs are
    // being skipped.
    return owner_->skips_syncs() ? 0 : target_->Sync();
  }

  // Not counted: a hint that cannot fail.
  void StartWriteBack(int64_t offset, int64_t size) override {
    target_->StartWriteBack(offset, size);
  }

  // Not counted: a stamp only looks, and nothing is decided on a failed one
  // that a failed read would not decide too.
  int Stamp(FileStamp* stamp) override { return target_->Stamp(stamp); }

  // The target is closed whatever Count said; when both report an error the injected one is
  // returned. Destroying a handle without calling Close adds nothing to the kClose count.
  int Close() override {
    int code = owner_->Count(FsOperation::kClose, name_);
    int closed = target_->Close();
    return code != 0 ? code : closed;
  }

 private:
  // Not owned, and used by nearly every operation, so the file system must outlive the handles it
  // gave out.
  FaultInjectionFileSystem* owner_;
  std::unique_ptr<FileHandle> target_;
  // The name as passed to the open, kept for filters; a later rename of the file does not change
  // it.
  std::string name_;
};

// A directory handle whose operations count as those of the file system
// on the names below it ("<directory>/<name>"): a file made or opened
// counts as an open, a directory made as kMakeDirectory, the removal of
// the whole directory as kRemoveTree.
class FaultInjectionDirectoryHandle : public DirectoryHandle {
 public:
  FaultInjectionDirectoryHandle(FaultInjectionFileSystem* owner,
                                std::unique_ptr<DirectoryHandle> target)
      : owner_(owner), target_(std::move(target)) {}

  int CreateFile(const std::string& name, std::unique_ptr<FileHandle>* file) override {
    file->reset();
    if (int code = owner_->Count(FsOperation::kOpen, Below(name))) return code;
    // The target puts its own handle in *file while the arguments are evaluated; Wrapped then
    // replaces it with a counting one. Returning the target's handle directly would let its reads
    // and writes escape the faults.
    return Wrapped(name, target_->CreateFile(name, file), file);
  }
  int OpenFile(const std::string& name, std::unique_ptr<FileHandle>* file) override {
    file->reset();
    if (int code = owner_->Count(FsOperation::kOpen, Below(name))) return code;
    return Wrapped(name, target_->OpenFile(name, file), file);
  }
  int MakeDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override {
    directory->reset();
    if (int code = owner_->Count(FsOperation::kMakeDirectory, Below(name))) return code;
    // Received in a local first, so the caller's pointer stays null unless the target succeeded.
    std::unique_ptr<DirectoryHandle> made;
    int code = target_->MakeDirectory(name, &made);
    if (code == 0)
      *directory = std::make_unique<FaultInjectionDirectoryHandle>(owner_, std::move(made));
    return code;
  }
  int OpenDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override {
    directory->reset();
    if (int code = owner_->Count(FsOperation::kOpen, Below(name))) return code;
    std::unique_ptr<DirectoryHandle> opened;
    int code = target_->OpenDirectory(name, &opened);
    if (code == 0)
      *directory = std::make_unique<FaultInjectionDirectoryHandle>(owner_, std::move(opened));
    return code;
  }
  int LinkFrom(DirectoryHandle& from, const std::string& name,
               const FileStamp& expected) override {
    // A filter sees only the new name in this directory, not the name of the directory linked
    // from.
    if (int code = owner_->Count(FsOperation::kLink, Below(name))) return code;
    return target_->LinkFrom(from, name, expected);
  }
  // Counts as an open of the copy.
  int CopyFrom(DirectoryHandle& from, const std::string& name, const FileStamp& expected,
               FileStamp* made) override {
    if (int code = owner_->Count(FsOperation::kOpen, Below(name))) return code;
    return target_->CopyFrom(from, name, expected, made);
  }
  // Forwarded so that a target given this wrapper as `from` can still reach the real directory's
  // descriptor.
  int HostDescriptor() const override { return target_->HostDescriptor(); }
  int Delete(const std::string& name) override {
    if (int code = owner_->Count(FsOperation::kDelete, Below(name))) return code;
    return target_->Delete(name);
  }
  int RemoveTree(const std::string& name) override {
    if (int code = owner_->Count(FsOperation::kRemoveTree, Below(name))) return code;
    return target_->RemoveTree(name);
  }
  int RemoveWhole() override {
    // Counted under the directory's own name, since the whole directory is meant and not an entry
    // below it.
    if (int code = owner_->Count(FsOperation::kRemoveTree, name())) return code;
    return target_->RemoveWhole();
  }
  int OpenToReaders() override {
    if (int code = owner_->Count(FsOperation::kOpenToReaders, name())) return code;
    return target_->OpenToReaders();
  }
  const std::string& name() const override { return target_->name(); }

 private:
  // Builds the name that filters see: "c.htm" in the directory "SITE/SUB" becomes
  // "SITE/SUB/c.htm", so a filter can select by directory, by file or by both.
  std::string Below(const std::string& name) const { return target_->name() + "/" + name; }
  // Takes the target's result code along with the handle, so a failed open passes through
  // unwrapped.
  int Wrapped(const std::string& name, int code, std::unique_ptr<FileHandle>* file) {
    if (code != 0) return code;
    *file = std::make_unique<FaultInjectionFileHandle>(owner_, std::move(*file), Below(name));
    return 0;
  }

  FaultInjectionFileSystem* owner_;
  std::unique_ptr<DirectoryHandle> target_;
};

}  // namespace

void FaultInjectionFileSystem::FailOperation(int k, int code, FaultFilter filter) {
  // A k below 1 is raised to 1. Count fires a fault when its counter reaches exactly 0 after a
  // decrement, so one starting at 0 would go to -1 and never fire.
  faults_.push_back(Fault{std::max(k, 1), code, std::move(filter)});
}

// Replaces an earlier budget instead of adding to it. With 0 bytes the next write that is not
// empty fails.
void FaultInjectionFileSystem::FailWritesAfter(int64_t bytes, int code) {
  write_budget_ = bytes;
  write_budget_code_ = code;
}

// The operation counts, the chosen free-space figure and the skipping of syncs stay as they were.
void FaultInjectionFileSystem::ClearFaults() {
  faults_.clear();
  write_budget_.reset();
}

int FaultInjectionFileSystem::Count(FsOperation operation, const std::string& name,
                                    const std::string& other_name) {
  // Handles on several threads share the counters and the fault list. The lock is released on
  // return, before the target is called, so slow host operations do not hold each other up here.
  std::lock_guard<std::mutex> hold(count_mutex_);
  // An operation that is about to fail is counted too.
  ++operation_count_;
  ++counts_[static_cast<int>(operation)];
  int code = 0;
  // Every pending fault is stepped, even after one has fired, so each keeps its own count. The
  // header has no increment because erase already returns the next element.
  for (auto it = faults_.begin(); it != faults_.end();) {
    const FaultFilter& filter = it->filter;
    // The two names of a rename are joined by "or", so an operation matching on both still steps
    // the fault once.
    bool matches = (!filter.operation || *filter.operation == operation) &&
                   (filter.name_contains.empty() || NameMatches(filter.name_contains, name) ||
                    (!other_name.empty() && NameMatches(filter.name_contains, other_name)));
    // The decrement runs only on a match. A fault set with k = 3 goes 3, 2, 1 and fires on the
    // third matching operation, however many others come between.
    if (matches && --it->remaining == 0) {
      // When two faults fall due on the same operation, the one added first gives the code, and
      // both are removed.
      if (code == 0) code = it->code;
      it = faults_.erase(it);
    } else {
      ++it;
    }
  }
  return code;
}

// One budget serves all files together. It is taken and charged under a single lock, so two
// threads cannot both spend the same bytes. The mutex is not recursive: Write calls this after
// Count has returned, never from inside it.
size_t FaultInjectionFileSystem::WriteAllowance(size_t size, int* code) {
  std::lock_guard<std::mutex> hold(count_mutex_);
  *code = 0;
  if (!write_budget_) return size;
  int64_t allowed = std::min<int64_t>(*write_budget_, static_cast<int64_t>(size));
  *write_budget_ -= allowed;
  // A write that fits exactly succeeds: with 10 bytes left, 10 are allowed with no code, and the
  // failure comes with the next byte.
  if (allowed < static_cast<int64_t>(size)) *code = write_budget_code_;
  return static_cast<size_t>(allowed);
}

int FaultInjectionFileSystem::Open(const std::string& name, OpenMode mode,
                                   std::unique_ptr<FileHandle>* file) {
  file->reset();
  // Files and directories opened all count as kOpen, so a fault on the k-th open without a name
  // filter counts them together.
  if (int code = Count(FsOperation::kOpen, name)) return code;
  std::unique_ptr<FileHandle> opened;
  int code = target()->Open(name, mode, &opened);
  if (code != 0) return code;
  *file = std::make_unique<FaultInjectionFileHandle>(this, std::move(opened), name);
  return 0;
}

int FaultInjectionFileSystem::OpenShared(const std::string& name, OpenMode mode, ShareMode share,
                                         std::unique_ptr<FileHandle>* file) {
  file->reset();
  if (int code = Count(FsOperation::kOpen, name)) return code;
  std::unique_ptr<FileHandle> opened;
  int code = target()->OpenShared(name, mode, share, &opened);
  if (code != 0) return code;
  *file = std::make_unique<FaultInjectionFileHandle>(this, std::move(opened), name);
  return 0;
}

int FaultInjectionFileSystem::OpenSharedNoLink(const std::string& name, OpenMode mode,
                                               ShareMode share, std::unique_ptr<FileHandle>* file) {
  file->reset();
  if (int code = Count(FsOperation::kOpen, name)) return code;
  std::unique_ptr<FileHandle> opened;
  int code = target()->OpenSharedNoLink(name, mode, share, &opened);
  if (code != 0) return code;
  *file = std::make_unique<FaultInjectionFileHandle>(this, std::move(opened), name);
  return 0;
}

int FaultInjectionFileSystem::SyncDirectory(const std::string& name) {
  if (int code = Count(FsOperation::kSyncDirectory, name)) return code;
  return skip_syncs_ ? 0 : target()->SyncDirectory(name);
}

int FaultInjectionFileSystem::SyncFileSystem(const std::string& name) {
  if (int code = Count(FsOperation::kSyncFileSystem, name)) return code;
  return skip_syncs_ ? 0 : target()->SyncFileSystem(name);
}

int FaultInjectionFileSystem::ListDirectory(const std::string& name,
                                            std::vector<std::string>* entries) {
  entries->clear();
  if (int code = Count(FsOperation::kListDirectory, name)) return code;
  return target()->ListDirectory(name, entries);
}

int64_t FaultInjectionFileSystem::FreeBytesAt(const std::string& name) {
  // Not counted. The figure is optional, so a chosen 0 (a full disk) differs from none chosen.
  if (free_bytes_) return *free_bytes_;
  return target()->FreeBytesAt(name);
}

int FaultInjectionFileSystem::GetAttributes(const std::string& name, unsigned char* attributes) {
  *attributes = 0;
  if (int code = Count(FsOperation::kGetAttributes, name)) return code;
  return target()->GetAttributes(name, attributes);
}

int FaultInjectionFileSystem::Delete(const std::string& name) {
  if (int code = Count(FsOperation::kDelete, name)) return code;
  return target()->Delete(name);
}

int FaultInjectionFileSystem::Rename(const std::string& from, const std::string& to) {
  // Both names go to the filter: a rename of "A.TMP" to "LIST.TXT" matches "tmp" as well as
  // "list".
  if (int code = Count(FsOperation::kRename, from, to)) return code;
  return target()->Rename(from, to);
}

int FaultInjectionFileSystem::Replace(const std::string& from, const std::string& to) {
  // An injected failure returns before the target is touched, so `to` still holds its old contents
  // and `from` still exists.
  if (int code = Count(FsOperation::kReplace, from, to)) return code;
  return target()->Replace(from, to);
}

int FaultInjectionFileSystem::MakePrivateDirectory(const std::string& name,
                                                   const TreeModel& model,
                                                   std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  if (int code = Count(FsOperation::kMakeDirectory, name)) return code;
  std::unique_ptr<DirectoryHandle> made;
  int code = target()->MakePrivateDirectory(name, model, &made);
  // The tree is then built through this wrapped handle, which brings every counted step of it
  // within reach of the faults.
  if (code == 0)
    *directory = std::make_unique<FaultInjectionDirectoryHandle>(this, std::move(made));
  return code;
}

int FaultInjectionFileSystem::OpenDirectory(const std::string& name,
                                            std::unique_ptr<DirectoryHandle>* directory) {
  directory->reset();
  if (int code = Count(FsOperation::kOpen, name)) return code;
  std::unique_ptr<DirectoryHandle> opened;
  int code = target()->OpenDirectory(name, &opened);
  if (code == 0)
    *directory = std::make_unique<FaultInjectionDirectoryHandle>(this, std::move(opened));
  return code;
}

int FaultInjectionFileSystem::ExchangeDirectory(const std::string& from, const std::string& to) {
  if (int code = Count(FsOperation::kExchangeDirectory, from, to)) return code;
  return target()->ExchangeDirectory(from, to);
}

int FaultInjectionFileSystem::RemoveTree(const std::string& name) {
  if (int code = Count(FsOperation::kRemoveTree, name)) return code;
  return target()->RemoveTree(name);
}

int64_t FaultInjectionFileSystem::DiskFreeBytes(int drive) {
  // A chosen figure answers for any drive number, including one the target would reject.
  if (free_bytes_) return *free_bytes_;
  return target()->DiskFreeBytes(drive);
}

}  // namespace felm
