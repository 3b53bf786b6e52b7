#include "radata/fdb_switch.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <type_traits>

#include "platform/dos_errors.h"
#include "radata/fdb.h"
#include "radata/fdb_spellings.h"
#include "radata/file_base_lock.h"
#include "support/file_helpers.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr const char* kMarkerTitle = "FELM compaction switch";
constexpr const char* kMarkerEnd = "END";

const char* KindName(FdbKind kind) {
  switch (kind) {
    case FdbKind::kHeader:
      return "HDR";
    case FdbKind::kIndex:
      return "IDX";
    case FdbKind::kText:
      return "TXT";
  }
  return "";
}

// The extension of a temporary file: "$" and the kind's first two letters.
std::string TemporaryExtension(FdbKind kind) {
  std::string extension = "$";
  extension.append(KindName(kind), 2);
  return extension;
}

bool ParseCount(std::string_view text, int64_t* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 0;
}

template <typename T>
bool IsNegative(T value) {
  if constexpr (std::is_signed_v<T>) return value < 0;
  return false;
}

// Numbers separated by single blanks; false unless there are `counts` of
// them and all but `signed_at` are not negative.
template <typename... Values>
bool ParseFields(std::string_view text, int signed_at, Values*... values) {
  int at = 0;
  bool ok = true;
  auto one = [&](auto* value) {
    if (!ok) return;
    size_t blank = text.find(' ');
    std::string_view field = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value);
    ok = !field.empty() && error == std::errc() && end == field.data() + field.size() &&
         (at == signed_at || !IsNegative(*value));
    if (blank == std::string_view::npos && at + 1 < static_cast<int>(sizeof...(Values))) ok = false;
    ++at;
  };
  (one(values), ...);
  return ok && text.empty();
}

// A temporary file's line after its kind: the size, and its device and
// inode where the host told them.
bool ParseTemporary(std::string_view text, FdbSwitchPlan* plan, FdbKind kind) {
  int64_t size = 0;
  FileStamp stamp;
  if (ParseFields(text, -1, &size, &stamp.device, &stamp.inode)) {
    stamp.exists = true;
  } else if (!ParseFields(text, -1, &size)) {
    return false;
  }
  plan->of(kind) = true;
  plan->size_of(kind) = size;
  plan->temporary_of(kind) = stamp;
  return true;
}

bool ParseOld(std::string_view text, FdbSwitchPlan* plan, FdbKind kind) {
  FileStamp stamp;
  if (!ParseFields(text, 1, &stamp.size, &stamp.mtime_ns, &stamp.device, &stamp.inode))
    return false;
  stamp.exists = true;
  plan->old_of(kind) = stamp;
  return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(std::string(a)) == UpperCase(std::string(b));
}

// Ends the program when the last operation on `name` failed.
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
  io.Fail(files.Replace(from, to));
  Check(io, stops, from);
}

// Whether the file is there. Only "not found" means it is not: a test that
// fails for another reason stops the program, or a switch could be taken for
// done when it is not.
bool Exists(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name) {
  unsigned char attributes = 0;
  int code = files.GetAttributes(name, &attributes);
  if (code == dos::kFileNotFound || code == dos::kPathNotFound) return false;
  io.Fail(code);
  Check(io, stops, name);
  return true;
}

int64_t FileSize(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name) {
  DosFile file(&files, &io);
  file.Assign(name);
  file.RefuseLinks();
  file.Reset(OpenMode::kReadWrite, ShareMode::kDenyAll);
  Check(io, stops, name);
  int64_t size = file.Size();
  Check(io, stops, name);
  file.Close();
  Check(io, stops, name);
  return size;
}

// A work file another run still holds open stops the program instead of
// vanishing under it.
void DeleteHeldFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name) {
  FileSize(files, io, stops, name);
  DeleteFile(files, io, name);
  Check(io, stops, name);
}

std::string ReadWhole(DosFile& file, IoStatus& io, Stops& stops) {
  int64_t size = file.Size();
  Check(io, stops, file.name());
  // A marker holds a few lines per area; anything larger was not written by
  // a switch.
  constexpr int64_t kMarkerLimit = 1 << 20;
  std::string text(static_cast<size_t>(std::min(size, kMarkerLimit)), '\0');
  text.resize(file.ReadBlock(text.data(), text.size()));
  Check(io, stops, file.name());
  return text;
}

void RenameTemporaries(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                       const FdbSwitchPlan& plan) {
  for (FdbKind kind : kSwitchOrder) {
    if (plan.of(kind))
      ReplaceFile(files, io, stops, names.Temporary(kind, plan.area),
                  names.AreaFile(kind, plan.area));
  }
}

// The stamp of a name; nullopt where the host cannot tell. Any other
// failure stops the program.
std::optional<FileStamp> StampOf(FileSystem& files, IoStatus& io, Stops& stops,
                                 const std::string& name) {
  FileStamp stamp;
  int code = files.Stamp(name, &stamp);
  if (code == dos::kInvalidFunction) return std::nullopt;
  io.Fail(code);
  Check(io, stops, name);
  return stamp;
}

// Whether a file is as `recorded`; what was not recorded or cannot be told
// is taken to be.
bool AsRecorded(const FileStamp& recorded, const std::optional<FileStamp>& now) {
  return !recorded.exists || !now || recorded.Unchanged(*now);
}

// The first of the area's files that is no longer as the compaction read
// it; "" when none.
std::string ChangedAreaFile(FileSystem& files, IoStatus& io, Stops& stops,
                            const FdbWorkFiles& names, const FdbSwitchPlan& plan) {
  for (FdbKind kind : kSwitchOrder) {
    const std::string area_file = names.AreaFile(kind, plan.area);
    if (!AsRecorded(plan.old_of(kind), StampOf(files, io, stops, area_file))) return area_file;
  }
  return {};
}

// What became of one of an area's files in a switch that was cut short.
enum class FileState {
  kPending,  // its temporary file waits beside the area file as it was
  kDone,     // the temporary file is the area file now
  kChanged,  // neither: somebody changed the area since
};

struct AreaStates {
  std::array<FileState, 3> of{};  // by FdbKind, for the switched kinds
  std::string changed;            // the first file found changed
  bool Is(FdbKind kind, FileState state) const { return of[static_cast<size_t>(kind)] == state; }
};

FileState SwitchedFileState(FileSystem& files, IoStatus& io, Stops& stops,
                            const FdbWorkFiles& names, const FdbSwitchPlan& plan, FdbKind kind) {
  const std::string temp = names.Temporary(kind, plan.area);
  const std::string area_file = names.AreaFile(kind, plan.area);
  const FileStamp& written = plan.temporary_of(kind);
  if (!Exists(files, io, stops, temp)) {
    std::optional<FileStamp> now = StampOf(files, io, stops, area_file);
    // A marker without the temporary file's identity: gone means renamed.
    if (!written.exists || !now) return FileState::kDone;
    return now->SameFile(written) ? FileState::kDone : FileState::kChanged;
  }
  if (FileSize(files, io, stops, temp) != plan.size_of(kind)) return FileState::kChanged;
  std::optional<FileStamp> temp_now = StampOf(files, io, stops, temp);
  if (written.exists && temp_now && !temp_now->SameFile(written)) return FileState::kChanged;
  return AsRecorded(plan.old_of(kind), StampOf(files, io, stops, area_file)) ? FileState::kPending
                                                                            : FileState::kChanged;
}

// The renames go in kSwitchOrder, so a switched file after one still
// pending means the files are not the switch's.
AreaStates InspectInterrupted(FileSystem& files, IoStatus& io, Stops& stops,
                              const FdbWorkFiles& names, const FdbSwitchPlan& plan) {
  AreaStates states;
  bool pending_seen = false;
  for (FdbKind kind : kSwitchOrder) {
    if (!plan.of(kind)) continue;
    FileState state = SwitchedFileState(files, io, stops, names, plan, kind);
    if (state == FileState::kDone && pending_seen) state = FileState::kChanged;
    if (state == FileState::kPending) pending_seen = true;
    states.of[static_cast<size_t>(kind)] = state;
    if (state == FileState::kChanged && states.changed.empty())
      states.changed = names.AreaFile(kind, plan.area);
  }
  // A file the switch does not replace must be as it was while anything of
  // the area is still to be renamed: the temporary files were made from it.
  for (FdbKind kind : kSwitchOrder) {
    if (plan.of(kind) || !pending_seen) continue;
    const std::string area_file = names.AreaFile(kind, plan.area);
    if (!AsRecorded(plan.old_of(kind), StampOf(files, io, stops, area_file)) &&
        states.changed.empty())
      states.changed = area_file;
  }
  return states;
}

// Completes one area of an interrupted switch when its files allow it;
// otherwise says so. Returns false for an area whose description file was
// switched under a header file that can no longer follow it.
bool CompleteInterrupted(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                         const FdbSwitchPlan& plan) {
  const AreaStates states = InspectInterrupted(files, io, stops, names, plan);
  if (states.changed.empty()) {
    for (FdbKind kind : kSwitchOrder) {
      if (plan.of(kind) && states.Is(kind, FileState::kPending))
        ReplaceFile(files, io, stops, names.Temporary(kind, plan.area),
                    names.AreaFile(kind, plan.area));
    }
    return true;
  }
  const bool text_switched = plan.of(FdbKind::kText) && states.Is(FdbKind::kText, FileState::kDone);
  const bool header_follows = !plan.of(FdbKind::kHeader) ||
                              states.Is(FdbKind::kHeader, FileState::kDone);
  if (text_switched && !header_follows) return false;
  stops.Warning("The cut-short compaction of area " + NumberText(plan.area) +
                " is not finished: " + files.HostPath(states.changed) +
                " changed since; the area stays as it is");
  return true;
}

// The marker's removal is made durable before anything else happens, so
// that no marker comes back after a power failure to speak for files
// written later.
void RemoveMarker(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                  DosFile& marker) {
  DeleteFile(files, io, marker.name());
  Check(io, stops, marker.name());
  SyncDirectory(files, io, stops, names.Directory(FdbKind::kHeader));
  marker.Close();
  Check(io, stops, marker.name());
}

}  // namespace

const char* FdbKindName(FdbKind kind) { return KindName(kind); }

FdbWorkFiles::FdbWorkFiles(std::string file_base_directory)
    : base_(std::move(file_base_directory)) {}

std::string FdbWorkFiles::Directory(FdbKind kind) const { return base_ + KindName(kind); }

std::string FdbWorkFiles::Temporary(FdbKind kind, uint32_t area) const {
  return Directory(kind) + "\\FDB" + NumberText(area) + "." + TemporaryExtension(kind);
}

std::string FdbWorkFiles::AreaFile(FdbKind kind, uint32_t area) const {
  if (spellings_ != nullptr) {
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
  if (kind == FdbKind::kHeader && SameIgnoringCase(entry, "COMPRESS.$MK")) return true;
  // FDB, the area number, ".", the temporary extension.
  std::string extension = ".";
  extension += TemporaryExtension(kind);
  if (entry.size() <= 3 + extension.size()) return false;
  const std::string_view name(entry);
  if (!SameIgnoringCase(name.substr(0, 3), "FDB") ||
      !SameIgnoringCase(name.substr(name.size() - extension.size()), extension))
    return false;
  const std::string_view number = name.substr(3, name.size() - 3 - extension.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<kind> <size>[ <device> <inode>]" for a temporary file;
// "OLD <kind> <size> <mtime> <device> <inode>" for an area file.
std::string MarkerText(const std::vector<FdbSwitchPlan>& batch) {
  std::string text = std::string(kMarkerTitle) + "\r\n";
  auto number = [](auto value) {
    std::string field(1, ' ');
    field.append(std::to_string(value));
    return field;
  };
  for (const FdbSwitchPlan& plan : batch) {
    text += "AREA " + NumberText(plan.area) + "\r\n";
    for (FdbKind kind : kSwitchOrder) {
      if (!plan.of(kind)) continue;
      text.append(KindName(kind)).append(number(plan.size_of(kind)));
      const FileStamp& temporary = plan.temporary_of(kind);
      if (temporary.exists) text.append(number(temporary.device)).append(number(temporary.inode));
      text.append("\r\n");
    }
    for (FdbKind kind : kSwitchOrder) {
      const FileStamp& old = plan.old_of(kind);
      if (!old.exists) continue;
      text.append("OLD ").append(KindName(kind));
      text.append(number(old.size)).append(number(old.mtime_ns));
      text.append(number(old.device)).append(number(old.inode)).append("\r\n");
    }
  }
  return text + kMarkerEnd + "\r\n";
}

bool ParseMarker(const std::string& text, std::vector<FdbSwitchPlan>* batch) {
  batch->clear();
  std::istringstream lines(text);
  std::string line;
  auto next = [&]() {
    if (!std::getline(lines, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next() || line != kMarkerTitle) return false;
  while (next()) {
    if (line == kMarkerEnd) return true;
    int64_t number = 0;
    if (line.starts_with("AREA ")) {
      if (!ParseCount(line.substr(5), &number) || number < 1 || number > UINT32_MAX) return false;
      batch->emplace_back();
      batch->back().area = static_cast<uint32_t>(number);
      continue;
    }
    bool known = false;
    for (FdbKind kind : kSwitchOrder) {
      if (batch->empty()) break;
      const std::string prefix = std::string(KindName(kind)) + " ";
      const std::string old_prefix = "OLD " + prefix;
      const std::string_view rest(line);
      if (line.starts_with(prefix))
        known = ParseTemporary(rest.substr(prefix.size()), &batch->back(), kind);
      else if (line.starts_with(old_prefix))
        known = ParseOld(rest.substr(old_prefix.size()), &batch->back(), kind);
      if (known) break;
    }
    if (!known) return false;
  }
  return false;
}

FdbBatchSwitch::FdbBatchSwitch(FileSystem* files, IoStatus* io, Stops* stops,
                               const FdbWorkFiles* names)
    : files_(files), io_(io), stops_(stops), names_(names) {}

void FdbBatchSwitch::Check(const std::string& name) { stops_->IoCheck(*io_, name); }

void FdbBatchSwitch::Switch(const std::vector<FdbSwitchPlan>& batch) {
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
  marker->Assign(names_->Marker());
  // No rename may reach the disk before the marker that speaks for it.
  SyncDirectory(*files_, *io_, *stops_, names_->Directory(FdbKind::kHeader));
  if (marker_) {
    marker_->Close();
    Check(marker_->name());
  }
  marker_ = std::move(marker);
  for (const FdbSwitchPlan& plan : batch) {
    // The board writes without a lock this program sees: an upload made
    // since the area was read would be lost under the new files.
    const std::string changed = ChangedAreaFile(*files_, *io_, *stops_, *names_, plan);
    if (changed.empty()) {
      RenameTemporaries(*files_, *io_, *stops_, *names_, plan);
      continue;
    }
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
  if (!marker_) return;
  SyncFileSystem(*files_, *io_, *stops_, names_->Directory(FdbKind::kHeader));
  RemoveMarker(*files_, *io_, *stops_, *names_, *marker_);
  marker_.reset();
}

bool RecoverInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                              const std::string& file_base_directory, const FileBaseLock* lock) {
  FdbWorkFiles names(file_base_directory);
  if (!Exists(files, io, stops, names.Marker())) return true;
  FileBaseLock own_lock;
  if (lock == nullptr &&
      !own_lock.Take(files, stops, names, "A cut-short compaction is not finished"))
    return false;
  // The marker may have gone while the lock was sought.
  if (!Exists(files, io, stops, names.Marker())) return true;
  DosFile marker(&files, &io);
  marker.Assign(names.Marker());
  marker.RefuseLinks();
  marker.Reset(OpenMode::kReadWrite, ShareMode::kDenyAll);
  Check(io, stops, marker.name());
  std::vector<FdbSwitchPlan> batch;
  // A marker is only ever put in place whole; one that does not read back
  // was never a switch's.
  if (ParseMarker(ReadWhole(marker, io, stops), &batch)) {
    std::vector<const FdbSwitchPlan*> stuck;
    for (const FdbSwitchPlan& plan : batch) {
      if (!CompleteInterrupted(files, io, stops, names, plan)) stuck.push_back(&plan);
    }
    SyncFileSystem(files, io, stops, names.Directory(FdbKind::kHeader));
    // The marker stays: it still tells what the area's files were.
    if (!stuck.empty()) {
      const FdbSwitchPlan& plan = *stuck.front();
      stops.FileBaseCheck(
          "Cannot finish the compaction of area " + NumberText(plan.area) + ": " +
          files.HostPath(names.AreaFile(FdbKind::kHeader, plan.area)) +
          " changed since it was cut short, and the area's description file is already the "
          "new one (the old header file had " +
          NumberText(plan.old_of(FdbKind::kHeader).size) + " bytes)");
    }
  }
  RemoveMarker(files, io, stops, names, marker);
  return true;
}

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
