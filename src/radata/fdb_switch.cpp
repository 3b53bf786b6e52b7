/*
 * Builds the work-file names of a compaction run and carries out its batch switches. Switch writes
 * the batch's marker under a temporary name, syncs, renames it into place, syncs its directory and
 * only then renames each area's temporary files over the old ones. FdbBatchSwitch keeps the latest
 * marker open between calls, so one object must see the batches in turn, and Finish must follow
 * the last to sync its renames and remove the marker. Failures are recorded in the shared
 * IoStatus, and a check after each step stops the program before the next one runs.
 */
#include "radata/fdb_switch.h"

#include <algorithm>
#include <optional>

#include "platform/dos_errors.h"
#include "radata/fdb.h"
#include "radata/fdb_spellings.h"
#include "radata/fdb_switch_steps.h"
#include "support/file_helpers.h"
#include "support/text.h"

namespace felm {
namespace {

using switch_steps::Check;
using switch_steps::DeleteHeldFile;
using switch_steps::RemoveMarker;
using switch_steps::ReplaceFile;
using switch_steps::ReplaceListedFile;
using switch_steps::SyncDirectory;
using switch_steps::SyncFileSystem;

const char* KindName(FdbKind kind) {
  switch (kind) {
    case FdbKind::kHeader:
      return "HDR";
    case FdbKind::kIndex:
      return "IDX";
    case FdbKind::kText:
      return "TXT";
  }
  // Reached only for a value outside the enum, since each kind returns above.
  return "";
}

// The extension of a temporary file: "$" and the kind's first two letters.
std::string TemporaryExtension(FdbKind kind) {
  std::string extension = "$";
  // Takes the first two characters, so "HDR" gives "$HD"; KindName must therefore return at least
  // two.
  extension.append(KindName(kind), 2);
  return extension;
}

// Comparing the lengths first spares the upper-case copies for names that cannot match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(std::string(a)) == UpperCase(std::string(b));
}

// Renames in kSwitchOrder, skipping kinds the plan does not switch. Recovery relies on this order:
// after a cut it expects files already done to come before those still pending.
void RenameTemporaries(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                       const FdbSwitchPlan& plan) {
  for (FdbKind kind : kSwitchOrder) {
    if (plan.of(kind))
      ReplaceListedFile(files, io, stops, names.Temporary(kind, plan.area),
                        names.AreaFile(kind, plan.area), names.spelled());
  }
}

// The stamp of an area file's name; nullopt where the host cannot tell.
// Any other failure stops the program.
std::optional<FileStamp> StampOf(FileSystem& files, IoStatus& io, Stops& stops,
                                 const FdbWorkFiles& names, const std::string& name) {
  FileStamp stamp;
  int code = names.spelled() ? files.StampAsListed(name, &stamp) : files.Stamp(name, &stamp);
  // This has to be tested before the code reaches io, or the check below would stop the program on
  // a host that merely cannot tell.
  if (code == dos::kInvalidFunction) return std::nullopt;
  io.Fail(code);
  Check(io, stops, name);
  return stamp;
}

// The first of the area's files that is no longer as the compaction read
// it; "" when none.
std::string ChangedAreaFile(FileSystem& files, IoStatus& io, Stops& stops,
                            const FdbWorkFiles& names, const FdbSwitchPlan& plan) {
  // Looks at all three files, including kinds the plan does not replace, because new contents for
  // one were worked out from the others as read.
  for (FdbKind kind : kSwitchOrder) {
    const std::string area_file = names.AreaFile(kind, plan.area);
    const FileStamp& read = plan.stamp_of(kind);
    const std::optional<FileStamp> now = StampOf(files, io, stops, names, area_file);
    // A file that was absent when read, or whose stamp the host cannot give, counts as unchanged.
    if (read.exists && now && !read.Unchanged(*now)) return area_file;
  }
  return {};
}

}  // namespace

const char* FdbKindName(FdbKind kind) { return KindName(kind); }

FdbWorkFiles::FdbWorkFiles(std::string file_base_directory)
    : base_(std::move(file_base_directory)) {}

// Joins without adding a separator, so the base must bring its own: "C:\RA\FDB\" gives
// "C:\RA\FDB\HDR".
std::string FdbWorkFiles::Directory(FdbKind kind) const { return base_ + KindName(kind); }

std::string FdbWorkFiles::Temporary(FdbKind kind, uint32_t area) const {
  return Directory(kind) + "\\FDB" + NumberText(area) + "." + TemporaryExtension(kind);
}

std::string FdbWorkFiles::AreaFile(FdbKind kind, uint32_t area) const {
  if (spellings_ != nullptr) {
    // Null means the usual spelling or no such file; both fall through to the program's own name.
    if (const std::string* spelled = spellings_->Spelled(kind, area)) return *spelled;
  }
  switch (kind) {
    case FdbKind::kHeader:
      return FdbHeaderPath(base_, area);
    case FdbKind::kIndex:
      return FdbIndexPath(base_, area);
    case FdbKind::kText:
      return FdbTextPath(base_, area);
  }
  return {};
}

std::string FdbWorkFiles::Marker() const { return Directory(FdbKind::kHeader) + "\\COMPRESS.MRK"; }

std::string FdbWorkFiles::Lock() const { return Directory(FdbKind::kHeader) + "\\COMPRESS.LCK"; }

std::string FdbWorkFiles::MarkerTemporary() const {
  return Directory(FdbKind::kHeader) + "\\COMPRESS.$MK";
}

bool FdbWorkFiles::IsWorkFileName(FdbKind kind, const std::string& entry) {
  // Only the header directory holds markers. COMPRESS.MRK and COMPRESS.LCK match neither test
  // here, so cleanup by this function leaves the standing marker and the lock alone.
  if (kind == FdbKind::kHeader && SameIgnoringCase(entry, "COMPRESS.$MK")) return true;
  // FDB, the area number, ".", the temporary extension.
  std::string extension = ".";
  extension += TemporaryExtension(kind);
  // Requires at least one character between "FDB" and the extension: "FDB.$HD" has 7 characters,
  // equal to 3 + 4, and is refused. This also keeps the substr calls below in range.
  if (entry.size() <= 3 + extension.size()) return false;
  const std::string_view name(entry);
  if (!SameIgnoringCase(name.substr(0, 3), "FDB") ||
      !SameIgnoringCase(name.substr(name.size() - extension.size()), extension))
    return false;
  // For "FDB12.$HD" this is 9 - 3 - 4 = 2 characters, "12".
  const std::string_view number = name.substr(3, name.size() - 3 - extension.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

FdbBatchSwitch::FdbBatchSwitch(FileSystem* files, IoStatus* io, Stops* stops,
                               const FdbWorkFiles* names)
    : files_(files), io_(io), stops_(stops), names_(names) {}

void FdbBatchSwitch::Check(const std::string& name) { stops_->IoCheck(*io_, name); }

void FdbBatchSwitch::Switch(const std::vector<FdbSwitchPlan>& batch) {
  // With nothing to switch, the previous marker must stay, as its renames may not be durable yet.
  if (batch.empty()) return;
  auto marker = std::make_unique<DosFile>(files_, io_);
  marker->Assign(names_->MarkerTemporary());
  marker->RefuseLinks();
  marker->Reset(OpenMode::kCreateAsNamed, ShareMode::kDenyAll);
  Check(marker->name());
  const std::string text = MarkerText(batch);
  marker->WriteBlock(text.data(), text.size());
  marker->Flush();
  Check(marker->name());
  // One round makes the batch's new files and the new marker durable, and
  // the previous batch's renames with them: only then may the previous
  // marker go.
  SyncFileSystem(*files_, *io_, *stops_, names_->Directory(FdbKind::kHeader));
  ReplaceFile(*files_, *io_, *stops_, names_->MarkerTemporary(), names_->Marker());
  // The file was renamed while open, so the object takes the new name, which later checks report.
  marker->Assign(names_->Marker());
  // No rename may reach the disk before the marker that speaks for it.
  SyncDirectory(*files_, *io_, *stops_, names_->Directory(FdbKind::kHeader));
  // Null for the first batch. The earlier marker stays held until its successor is durable under
  // the final name.
  if (marker_) {
    marker_->Close();
    Check(marker_->name());
  }
  marker_ = std::move(marker);
  for (const FdbSwitchPlan& plan : batch) {
    // The board writes without a lock this program sees: an upload made
    // since the area was read would be lost under the new files.
    const std::string changed = ChangedAreaFile(*files_, *io_, *stops_, *names_, plan);
    // The decision is made per area just before its renames, so one changed area does not hold
    // back the rest of the batch.
    if (changed.empty()) {
      RenameTemporaries(*files_, *io_, *stops_, *names_, plan);
      continue;
    }
    // The marker still lists this area; with its temporary files gone, recovery leaves the area as
    // it is.
    for (FdbKind kind : kSwitchOrder) {
      if (!plan.of(kind)) continue;
      DeleteFile(*files_, *io_, names_->Temporary(kind, plan.area));
      Check(names_->Temporary(kind, plan.area));
    }
    stops_->Warning("Area " + NumberText(plan.area) + " not compressed: " +
                    files_->HostPath(changed) +
                    " changed while it was compressed; the next run compresses it");
  }
}

void FdbBatchSwitch::Finish() {
  // No batch was switched, or Finish already ran.
  if (!marker_) return;
  // Must come before the marker's removal: a cut in between could otherwise leave renames undone
  // with no marker to complete them.
  SyncFileSystem(*files_, *io_, *stops_, names_->Directory(FdbKind::kHeader));
  RemoveMarker(*files_, *io_, *stops_, *names_, *marker_);
  marker_.reset();
}

// Picks files by name alone and never consults the marker, so running it before recovery would
// delete the temporary files of a switch still to be completed.
void RemoveLeftoverWorkFiles(FileSystem& files, IoStatus& io, Stops& stops,
                             const FdbWorkFiles& names) {
  std::vector<std::string> entries;
  for (FdbKind kind : kSwitchOrder) {
    const std::string directory = names.Directory(kind);
    io.Fail(files.ListDirectory(directory, &entries));
    Check(io, stops, directory);
    for (const std::string& entry : entries) {
      if (FdbWorkFiles::IsWorkFileName(kind, entry))
        DeleteHeldFile(files, io, stops, directory + "\\" + entry);
    }
  }
}

}  // namespace felm
