#include "radata/fdb_switch.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/dos_errors.h"
#include "radata/fdb.h"
#include "radata/fdb_spellings.h"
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

// The temporary files are another run's: each must be as the marker
// recorded it before it replaces anything. One that is gone was renamed
// before the run ended.
void CompleteInterrupted(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                         const FdbSwitchPlan& plan) {
  for (FdbKind kind : kSwitchOrder) {
    if (!plan.of(kind)) continue;
    const std::string temp = names.Temporary(kind, plan.area);
    if (!Exists(files, io, stops, temp)) continue;
    if (FileSize(files, io, stops, temp) != plan.size_of(kind)) {
      stops.FileBaseCheck("Cannot finish the compaction of area " + NumberText(plan.area) + ", " +
                          temp + " is not as written");
    }
  }
  for (FdbKind kind : kSwitchOrder) {
    const std::string temp = names.Temporary(kind, plan.area);
    if (plan.of(kind) && Exists(files, io, stops, temp))
      ReplaceFile(files, io, stops, temp, names.AreaFile(kind, plan.area));
  }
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

std::string MarkerText(const std::vector<FdbSwitchPlan>& batch) {
  std::string text = std::string(kMarkerTitle) + "\r\n";
  for (const FdbSwitchPlan& plan : batch) {
    text += "AREA " + NumberText(plan.area) + "\r\n";
    for (FdbKind kind : kSwitchOrder) {
      if (plan.of(kind))
        text += std::string(KindName(kind)) + " " + NumberText(plan.size_of(kind)) + "\r\n";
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
      std::string prefix = std::string(KindName(kind)) + " ";
      if (!batch->empty() && line.starts_with(prefix) &&
          ParseCount(line.substr(prefix.size()), &number)) {
        batch->back().of(kind) = true;
        batch->back().size_of(kind) = number;
        known = true;
      }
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
  for (const FdbSwitchPlan& plan : batch) RenameTemporaries(*files_, *io_, *stops_, *names_, plan);
}

void FdbBatchSwitch::Finish() {
  if (!marker_) return;
  SyncFileSystem(*files_, *io_, *stops_, names_->Directory(FdbKind::kHeader));
  RemoveMarker(*files_, *io_, *stops_, *names_, *marker_);
  marker_.reset();
}

void RecoverInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                              const std::string& file_base_directory) {
  FdbWorkFiles names(file_base_directory);
  if (!Exists(files, io, stops, names.Marker())) return;
  DosFile marker(&files, &io);
  marker.Assign(names.Marker());
  marker.Reset(OpenMode::kReadWrite, ShareMode::kDenyAll);
  Check(io, stops, marker.name());
  std::vector<FdbSwitchPlan> batch;
  // A marker is only ever put in place whole; one that does not read back
  // was never a switch's.
  if (ParseMarker(ReadWhole(marker, io, stops), &batch)) {
    for (const FdbSwitchPlan& plan : batch) CompleteInterrupted(files, io, stops, names, plan);
    SyncFileSystem(files, io, stops, names.Directory(FdbKind::kHeader));
  }
  RemoveMarker(files, io, stops, names, marker);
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
