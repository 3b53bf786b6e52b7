/*
 * Carries out the single file operations of a compaction switch and of its recovery, and turns
 * their failures into stops. An error code goes into `io` through Fail; Check then hands `io` to
 * `stops` together with the name to report.
 */
#include "radata/fdb_switch_steps.h"

#include "platform/dos_errors.h"
#include "support/file_helpers.h"

namespace felm::switch_steps {

void Check(IoStatus& io, Stops& stops, const std::string& name) { stops.IoCheck(io, name); }

void SyncDirectory(FileSystem& files, IoStatus& io, Stops& stops, const std::string& directory) {
  io.Fail(files.SyncDirectory(directory));
  Check(io, stops, directory);
}

void SyncFileSystem(FileSystem& files, IoStatus& io, Stops& stops, const std::string& directory) {
  io.Fail(files.SyncFileSystem(directory));
  Check(io, stops, directory);
}

void ReplaceFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& from,
                 const std::string& to) {
  ReplaceListedFile(files, io, stops, from, to, /*as_listed=*/false);
}

void ReplaceListedFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& from,
                       const std::string& to, bool as_listed) {
  // A failure is reported under the source name, not the target.
  io.Fail(as_listed ? files.ReplaceAsListed(from, to) : files.Replace(from, to));
  Check(io, stops, from);
}

bool Exists(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name) {
  unsigned char attributes = 0;
  int code = files.GetAttributes(name, &attributes);
  if (code == dos::kFileNotFound || code == dos::kPathNotFound) return false;
  io.Fail(code);
  Check(io, stops, name);
  return true;
}

void DeleteHeldFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name) {
  // The exclusive open is the test for another holder; it has to succeed and be closed again
  // before the delete is tried.
  DosFile file(&files, &io);
  file.Assign(name);
  file.RefuseLinks();
  file.Reset(OpenMode::kReadWrite, ShareMode::kDenyAll);
  Check(io, stops, name);
  file.Close();
  Check(io, stops, name);
  DeleteFile(files, io, name);
  Check(io, stops, name);
}

void RemoveMarker(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                  DosFile& marker) {
  // The marker is deleted while it is still open, and closed only after its directory has been
  // synced.
  DeleteFile(files, io, marker.name());
  Check(io, stops, marker.name());
  SyncDirectory(files, io, stops, names.Directory(FdbKind::kHeader));
  marker.Close();
  Check(io, stops, marker.name());
}

}  // namespace felm::switch_steps
