#include "support/guarded_files.h"

#include <filesystem>
#include <memory>
#include <new>

#include "platform/dos_errors.h"
#include "support/paths.h"

namespace felm {
namespace {

// Large pieces, so that a copy runs at the speed of the disk.
constexpr size_t kCopyBufferSize = 1 << 20;

int CopyBytes(FileHandle& from, FileHandle& to) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferSize]);
  if (!buffer) return dos::kInsufficientMemory;
  for (;;) {
    size_t got = 0;
    if (int code = from.Read(buffer.get(), kCopyBufferSize, &got)) return code;
    if (got == 0) return to.Sync();
    if (int code = to.Write(buffer.get(), got)) return code;
  }
}

// Copies the open source into a file made with `mode`; a failed copy
// removes what it made.
int CopyInto(FileSystem& files, FileHandle& source, const std::string& destination,
             OpenMode mode) {
  std::unique_ptr<FileHandle> target;
  if (int code = files.Open(destination, mode, &target)) return code;
  int code = CopyBytes(source, *target);
  int closed = target->Close();
  if (code == 0) code = closed;
  if (code != 0) files.Delete(destination);
  return code;
}

int CopyOpenSource(FileSystem& files, const std::string& source, const std::string& destination,
                   OpenMode mode) {
  std::unique_ptr<FileHandle> from;
  if (int code = files.Open(source, OpenMode::kRead, &from)) return code;
  int code = CopyInto(files, *from, destination, mode);
  from->Close();
  return code;
}

bool SameHostFile(FileSystem& files, const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  return fs::path(files.HostPath(a)).lexically_normal() ==
         fs::path(files.HostPath(b)).lexically_normal();
}

// A name beside the destination that no list or archive has: hidden on the
// host, and never a DOS name.
std::string TemporaryName(const std::string& destination) {
  size_t separator = LastSeparator(destination);
  size_t name_start = separator == std::string::npos ? 0 : separator + 1;
  return destination.substr(0, name_start) + "." + destination.substr(name_start) + ".$M$";
}

int MoveAcrossFileSystems(FileSystem& files, const std::string& source,
                          const std::string& destination) {
  const std::string temporary = TemporaryName(destination);
  int code = CopyOpenSource(files, source, temporary, OpenMode::kCreateNew);
  if (code == dos::kFileExists) {
    // Left by a run that was ended half way; nobody else writes this name.
    files.Delete(temporary);
    code = CopyOpenSource(files, source, temporary, OpenMode::kCreateNew);
  }
  if (code != 0) return code;
  code = files.Replace(temporary, destination);
  if (code != 0) {
    files.Delete(temporary);
    return code;
  }
  return files.Delete(source);
}

}  // namespace

int CopyFile(FileSystem& files, IoStatus& io, const std::string& source,
             const std::string& destination) {
  io.Take();
  int code = CopyOpenSource(files, source, destination, OpenMode::kCreate);
  io.Take();
  return code;
}

int MoveFile(FileSystem& files, IoStatus& io, const std::string& source,
             const std::string& destination) {
  io.Take();
  if (SameHostFile(files, source, destination)) return dos::kOk;
  int code = files.Replace(source, destination);
  if (code == dos::kNotSameDevice) code = MoveAcrossFileSystems(files, source, destination);
  io.Take();
  return code;
}

}  // namespace felm
