#include "radata/fdb_switch.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/dos_errors.h"
#include "platform/dos_file.h"
#include "radata/fdb.h"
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

size_t At(FdbKind kind) { return static_cast<size_t>(kind); }

bool ParseCount(std::string_view text, int64_t* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 0;
}

// Ends the program when the last operation on `name` failed.
void Check(IoStatus& io, Stops& stops, const std::string& name) { stops.IoCheck(io, name); }

void SyncDirectory(FileSystem& files, IoStatus& io, Stops& stops, const std::string& directory) {
  io.Fail(files.SyncDirectory(directory));
  Check(io, stops, directory);
}

void ReplaceFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& from,
                 const std::string& to) {
  io.Fail(files.Replace(from, to));
  Check(io, stops, from);
}

int64_t FileSize(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name);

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

// A temporary file another run still holds open stops the program instead
// of vanishing under it.
void DeleteIfPresent(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name) {
  if (!Exists(files, io, stops, name)) return;
  FileSize(files, io, stops, name);
  DeleteFile(files, io, name);
  Check(io, stops, name);
}

std::string ReadWhole(DosFile& file, IoStatus& io, Stops& stops) {
  int64_t size = file.Size();
  Check(io, stops, file.name());
  // A marker is a few lines; anything larger was not written by a switch.
  constexpr int64_t kMarkerLimit = 4096;
  std::string text(static_cast<size_t>(std::min(size, kMarkerLimit)), '\0');
  text.resize(file.ReadBlock(text.data(), text.size()));
  Check(io, stops, file.name());
  return text;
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

// `recovering`: the temporary files are another run's, and each must be as
// the marker recorded it before it replaces anything.
void CompletePlan(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                  const FdbSwitchPlan& plan, bool recovering) {
  for (FdbKind kind : kSwitchOrder) {
    if (!plan.of(kind)) continue;
    const std::string temp = names.Temporary(kind);
    if (recovering) {
      // Gone: renamed before the run ended.
      if (!Exists(files, io, stops, temp)) continue;
      if (FileSize(files, io, stops, temp) != plan.sizes[At(kind)]) {
        stops.FileBaseCheck("Cannot finish the compaction of area " + NumberText(plan.area) +
                            ", " + temp + " is not as written");
      }
    }
    ReplaceFile(files, io, stops, temp, names.AreaFile(kind, plan.area));
  }
  for (FdbKind kind : kSwitchOrder) {
    if (plan.of(kind)) SyncDirectory(files, io, stops, names.Directory(kind));
  }
}

// The marker stays locked until it is gone, so no other run takes the switch
// for an interrupted one. Its removal is synced before anything else
// happens: a marker that came back after a power failure could otherwise
// speak for the next area's temporary files.
void RemoveMarker(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                  DosFile& marker) {
  DeleteFile(files, io, marker.name());
  Check(io, stops, marker.name());
  SyncDirectory(files, io, stops, names.Directory(FdbKind::kHeader));
  marker.Close();
  Check(io, stops, marker.name());
}

}  // namespace

FdbWorkFiles::FdbWorkFiles(std::string file_base_directory)
    : base_(std::move(file_base_directory)) {}

std::string FdbWorkFiles::Directory(FdbKind kind) const { return base_ + KindName(kind); }

std::string FdbWorkFiles::Temporary(FdbKind kind) const {
  return Directory(kind) + "\\COMPRESS." + KindName(kind);
}

std::string FdbWorkFiles::AreaFile(FdbKind kind, uint32_t area) const {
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

std::string MarkerText(const FdbSwitchPlan& plan) {
  std::string text = std::string(kMarkerTitle) + "\r\nAREA " + NumberText(plan.area) + "\r\n";
  for (FdbKind kind : kSwitchOrder) {
    if (plan.of(kind))
      text += std::string(KindName(kind)) + " " + NumberText(plan.sizes[At(kind)]) + "\r\n";
  }
  return text + kMarkerEnd + "\r\n";
}

bool ParseMarker(const std::string& text, FdbSwitchPlan* plan) {
  *plan = FdbSwitchPlan{};
  std::istringstream lines(text);
  std::string line;
  auto next = [&]() {
    if (!std::getline(lines, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next() || line != kMarkerTitle) return false;
  if (!next() || !line.starts_with("AREA ")) return false;
  int64_t area = 0;
  if (!ParseCount(line.substr(5), &area) || area < 1 || area > UINT32_MAX) return false;
  plan->area = static_cast<uint32_t>(area);
  while (next()) {
    if (line == kMarkerEnd) return true;
    bool known = false;
    for (FdbKind kind : kSwitchOrder) {
      std::string prefix = std::string(KindName(kind)) + " ";
      int64_t size = 0;
      if (line.starts_with(prefix) && ParseCount(line.substr(prefix.size()), &size)) {
        plan->of(kind) = true;
        plan->sizes[At(kind)] = size;
        known = true;
      }
    }
    if (!known) return false;
  }
  return false;
}

void SwitchArea(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                const FdbSwitchPlan& plan) {
  // The temporary files' names must be durable before a marker can speak
  // for them.
  for (FdbKind kind : kSwitchOrder) {
    if (plan.of(kind)) SyncDirectory(files, io, stops, names.Directory(kind));
  }
  DosFile marker(&files, &io);
  marker.Assign(names.Marker());
  marker.Rewrite(ShareMode::kDenyAll);
  Check(io, stops, marker.name());
  const std::string text = MarkerText(plan);
  marker.WriteBlock(text.data(), text.size());
  Check(io, stops, marker.name());
  marker.Sync();
  Check(io, stops, marker.name());
  SyncDirectory(files, io, stops, names.Directory(FdbKind::kHeader));

  CompletePlan(files, io, stops, names, plan, false);

  RemoveMarker(files, io, stops, names, marker);
}

void RecoverInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                              const std::string& file_base_directory) {
  FdbWorkFiles names(file_base_directory);
  if (Exists(files, io, stops, names.Marker())) {
    DosFile marker(&files, &io);
    marker.Assign(names.Marker());
    marker.Reset(OpenMode::kReadWrite, ShareMode::kDenyAll);
    Check(io, stops, marker.name());
    FdbSwitchPlan plan;
    // A marker not completely written means no rename had begun.
    if (ParseMarker(ReadWhole(marker, io, stops), &plan))
      CompletePlan(files, io, stops, names, plan, true);
    RemoveMarker(files, io, stops, names, marker);
  }
  RemoveLeftoverTemporaries(files, io, stops, names);
}

void RemoveLeftoverTemporaries(FileSystem& files, IoStatus& io, Stops& stops,
                               const FdbWorkFiles& names) {
  for (FdbKind kind : kSwitchOrder) DeleteIfPresent(files, io, stops, names.Temporary(kind));
}

}  // namespace felm
