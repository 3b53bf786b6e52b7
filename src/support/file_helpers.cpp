#include "support/file_helpers.h"

#include "platform/dos_errors.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

bool HasAttributes(FileSystem& files, const std::string& name, unsigned char* attributes) {
  return files.GetAttributes(name, attributes) == dos::kOk;
}

}  // namespace

// Not cut to the DOS length: the directory of a list may lie deeper in the
// host's tree (under a program directory of any length), and a cut name
// would be another directory.
bool IsDirectory(FileSystem& files, const std::string& path) {
  std::string name = path;
  // "C:\LISTS\" and "C:\LISTS" must agree. A lone "/" is the host's root and
  // keeps its separator, or nothing would be asked for.
  if (name.size() > 1 && IsPathSeparator(name.back())) name.pop_back();
  unsigned char attributes = 0;
  return HasAttributes(files, name, &attributes) && (attributes & dos::kAttrDirectory) != 0;
}

// Whole names too: a PATH directory holding the archiver may be longer than
// a DOS path, and the cut name would be another file.
bool IsPlainFile(FileSystem& files, const std::string& path) {
  unsigned char attributes = 0;
  return HasAttributes(files, path, &attributes) &&
         (attributes & dos::kAttrDirectory) == 0;
}

int DeleteFile(FileSystem& files, IoStatus& io, const std::string& path) {
  int code = files.Delete(path);
  io.Fail(code);
  return code;
}

int RenameFile(FileSystem& files, IoStatus& io, const std::string& from, const std::string& to) {
  int code = files.Rename(from, to);
  io.Fail(code);
  return code;
}

int64_t RecordCount(DosFile& file, size_t record_size, IoStatus& io) {
  if (!file.is_open()) {
    io.Fail(dos::kFileNotOpen);
    return 0;
  }
  const int64_t size = file.Size();
  file.Seek(0);
  // A code left from before the call also makes the count 0.
  if (!io.ok() || record_size == 0) return 0;
  return size / static_cast<int64_t>(record_size);
}

int64_t DiskFreeBytes(FileSystem& files, int drive) { return files.DiskFreeBytes(drive); }

bool IsDiskAlmostFull(int64_t free_bytes) { return free_bytes <= 32768 && free_bytes != 1; }

}  // namespace felm
