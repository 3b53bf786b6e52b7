/*
 * Keeps a disk in process memory, addressed by DOS names. Resolve turns a name into an upper-case
 * host path, which is the key into the file nodes, the directory set and the set of created files.
 * Open gives out handles that share a node's bytes, so writes show at once in Files and in other
 * handles on that node. Directories come only from AddDirectory, and Open refuses a file whose
 * parent is not among them.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_errors.h"

namespace felm {
namespace {

// Changes ASCII letters only and leaves other bytes alone, whatever the locale. Stored paths and
// looked-up paths both pass through here, which makes lookups ignore case.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// "/A/B" gives "/A", while "/A" and "/" both give "/". The root being its own parent matters to
// ListDirectory.
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// An open file: the bytes are shared with the node, but the position belongs to the handle. The
// shared pointer keeps the bytes alive, so a handle goes on working after its file is deleted or
// replaced.
class MemoryFileHandle : public FileHandle {
 public:
  MemoryFileHandle(std::shared_ptr<std::string> bytes, bool append)
      : bytes_(std::move(bytes)), append_(append) {}

  int Read(void* buffer, size_t size, size_t* got) override {
    *got = 0;
    if (!open_) return dos::kInvalidHandle;
    // At or past the end the result is kOk with 0 bytes, not an error. With 10 bytes and position
    // 8, a request for 5 gets 2.
    if (position_ < bytes_->size()) {
      *got = std::min(size, bytes_->size() - position_);
      std::memcpy(buffer, bytes_->data() + position_, *got);
      position_ += *got;
    }
    return dos::kOk;
  }
  int Write(const void* data, size_t size) override {
    if (!open_) return dos::kInvalidHandle;
    // Moving to the end before each write means an earlier Seek has no effect on appends, and two
    // appending handles do not overwrite each other.
    if (append_) position_ = bytes_->size();
    // Grows the file but never shrinks it; a gap left by seeking past the end fills with zero
    // bytes. With 4 bytes and position 6, writing 3 makes 9, and bytes 4 and 5 are zero.
    if (bytes_->size() < position_ + size) bytes_->resize(position_ + size);
    std::memcpy(bytes_->data() + position_, data, size);
    position_ += size;
    return dos::kOk;
  }
  int Seek(int64_t offset) override {
    if (!open_) return dos::kInvalidHandle;
    if (offset < 0) return dos::kInvalidFunction;
    position_ = static_cast<size_t>(offset);
    return dos::kOk;
  }
  int Size(int64_t* size) override {
    *size = open_ ? static_cast<int64_t>(bytes_->size()) : 0;
    return open_ ? dos::kOk : dos::kInvalidHandle;
  }
  int Sync() override { return open_ ? dos::kOk : dos::kInvalidHandle; }
  int Close() override {
    if (!open_) return dos::kInvalidHandle;
    open_ = false;
    return dos::kOk;
  }

 private:
  std::shared_ptr<std::string> bytes_;
  bool append_;
  bool open_ = true;
  size_t position_ = 0;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem(DriveRoots drives, std::string current_directory)
    : drives_(std::move(drives)), current_directory_(std::move(current_directory)) {
  // Without the root, ParentExists would fail for files directly under it.
  directories_.insert("/");
}

// Adds the missing ancestors too: "/a/b" inserts "/A/B" and "/A", then stops at the root, which
// the constructor added.
void MemoryFileSystem::AddDirectory(const std::string& host_path) {
  std::string path = Upper(host_path);
  while (path != "/") {
    directories_.insert(path);
    path = ParentOf(path);
  }
}

// Installs a new node with a new inode, even over an existing path; handles opened earlier keep
// the old bytes. It leaves created_ alone, so files put here directly do not count as created.
void MemoryFileSystem::WriteFile(const std::string& host_path, std::string bytes) {
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  node->inode = next_inode_++;
  files_[Upper(host_path)] = node;
}

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : files_) files[path] = node->bytes;
  return files;
}

// Paths opened with kCreate, kCreateNew or kCreatePrivate that were not deleted, renamed or
// replaced afterwards.
std::set<std::string> MemoryFileSystem::CreatedAndKept() const {
  std::set<std::string> kept;
  for (const std::string& path : created_)
    if (files_.count(path)) kept.insert(path);
  return kept;
}

// Leaves `path` untouched on failure. Trailing slashes are dropped so that a directory matches its
// key, but a lone "/" stays.
int MemoryFileSystem::Resolve(const std::string& name, std::string* path) const {
  std::string lexical;
  int code = DosNameToHostPath(name, drives_, current_directory_, &lexical);
  if (code != dos::kOk) return code;
  while (lexical.size() > 1 && lexical.back() == '/') lexical.pop_back();
  *path = Upper(lexical);
  return dos::kOk;
}

bool MemoryFileSystem::ParentExists(const std::string& path) const {
  return directories_.count(ParentOf(path)) != 0;
}

int MemoryFileSystem::Open(const std::string& name, OpenMode mode,
                           std::unique_ptr<FileHandle>* file) {
  file->reset();
  std::string path;
  int code = Resolve(name, &path);
  if (code != dos::kOk) return code;
  if (directories_.count(path)) return dos::kAccessDenied;
  if (!ParentExists(path)) return dos::kPathNotFound;
  auto found = files_.find(path);
  bool create_new = mode == OpenMode::kCreateNew || mode == OpenMode::kCreatePrivate;
  // Refused before created_ or the bytes are touched, so a failed exclusive create changes
  // nothing.
  if (create_new && found != files_.end()) return dos::kFileExists;
  if (mode == OpenMode::kCreateAsNamed) {
    // The compaction's work files: made and renamed or deleted by it, never
    // a list's temporary file.
    if (found == files_.end()) {
      WriteFile(path, "");
      found = files_.find(path);
    }
    found->second->bytes.clear();
  } else if (mode == OpenMode::kCreate || create_new) {
    created_.insert(path);
    if (found == files_.end()) {
      WriteFile(path, "");
      found = files_.find(path);
    }
    // Truncates the existing node in place: the inode stays, and other open handles see the file
    // become empty.
    found->second->bytes.clear();
  } else if (found == files_.end()) {
    if (mode != OpenMode::kOpenOrCreate) return dos::kFileNotFound;
    // A file made empty to be kept (the compaction's missing area files),
    // not a temporary one.
    WriteFile(path, "");
    found = files_.find(path);
  }
  // The handle shares the bytes: a later rename moves the node, not them.
  auto bytes = std::shared_ptr<std::string>(found->second, &found->second->bytes);
  *file = std::make_unique<MemoryFileHandle>(bytes, mode == OpenMode::kAppend);
  return dos::kOk;
}

int MemoryFileSystem::ListDirectory(const std::string& name, std::vector<std::string>* entries) {
  entries->clear();
  std::string path;
  int code = Resolve(name, &path);
  if (code != dos::kOk) return code;
  if (!directories_.count(path)) return dos::kPathNotFound;
  auto add_child = [&](const std::string& child) {
    // The first test keeps the root from listing itself, as its parent is also "/". For "/A", the
    // child "/A/B" is listed as "B" and "/A/B/C" is skipped.
    if (child != path && ParentOf(child) == path) entries->push_back(child.substr(child.rfind('/') + 1));
  };
  for (const auto& [file, node] : files_) add_child(file);
  for (const std::string& directory : directories_) add_child(directory);
  return dos::kOk;
}

int MemoryFileSystem::GetAttributes(const std::string& name, unsigned char* attributes) {
  *attributes = 0;
  std::string path;
  int code = Resolve(name, &path);
  if (code != dos::kOk) return code;
  if (directories_.count(path)) {
    *attributes = dos::kAttrDirectory;
    return dos::kOk;
  }
  if (files_.count(path)) return dos::kOk;
  // Tells a missing file in an existing directory from a missing directory, as DOS does.
  return ParentExists(path) ? dos::kFileNotFound : dos::kPathNotFound;
}

int MemoryFileSystem::Delete(const std::string& name) {
  std::string path;
  int code = Resolve(name, &path);
  if (code != dos::kOk) return code;
  if (files_.erase(path) == 0) return ParentExists(path) ? dos::kFileNotFound : dos::kPathNotFound;
  created_.erase(path);
  return dos::kOk;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  std::string to_path;
  int code = Resolve(to, &to_path);
  if (code != dos::kOk) return code;
  // An existing destination is refused even when it is the source itself, for instance when only
  // the case differs. This is the one check that Replace does not make.
  if (files_.count(to_path) || directories_.count(to_path)) return dos::kAccessDenied;
  return Replace(from, to);
}

int MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  std::string from_path, to_path;
  int code = Resolve(from, &from_path);
  if (code == dos::kOk) code = Resolve(to, &to_path);
  if (code != dos::kOk) return code;
  auto found = files_.find(from_path);
  if (found == files_.end()) return dos::kFileNotFound;
  if (!ParentExists(to_path)) return dos::kPathNotFound;
  if (directories_.count(to_path)) return dos::kAccessDenied;
  // Holds the node across the erase, which invalidates `found`. The bytes and inode move with it,
  // so open handles follow the file to its new name.
  std::shared_ptr<Node> node = found->second;
  files_.erase(found);
  files_[to_path] = node;
  created_.erase(from_path);
  // Neither name counts as created any more: a file moved into place is no leftover.
  created_.erase(to_path);
  return dos::kOk;
}

int64_t MemoryFileSystem::DiskFreeBytes(int drive) {
  if (drive < 0 || drive > 26) return -1;
  // Drive 1 is the first entry of drives_, so drive 3 looks at drives_[2]; an empty root means no
  // such drive. Drive 0 skips this test.
  if (drive > 0 && drives_[drive - 1].empty()) return -1;
  return int64_t{1} << 30;
}

std::string MemoryFileSystem::HostPath(const std::string& name) {
  std::string path;
  return Resolve(name, &path) == dos::kOk ? path : name;
}

// A name that resolves but does not exist still returns kOk, with the path filled in and the kind
// left at its default. Callers must look at the kind to learn whether anything is there.
int MemoryFileSystem::Identify(const std::string& name, FileIdentity* identity) {
  *identity = FileIdentity{};
  std::string path;
  int code = Resolve(name, &path);
  if (code != dos::kOk) return code;
  identity->canonical_path = path;
  if (directories_.count(path)) {
    identity->kind = FileIdentity::Kind::kDirectory;
  } else if (auto found = files_.find(path); found != files_.end()) {
    identity->kind = FileIdentity::Kind::kRegular;
    identity->device = 1;
    identity->inode = found->second->inode;
  }
  return dos::kOk;
}

}  // namespace felm
