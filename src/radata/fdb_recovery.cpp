// The completion of a switch that a run left unfinished (fdb_switch.h).
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "radata/fdb_switch.h"
#include "radata/fdb_switch_steps.h"
#include "radata/file_base_lock.h"
#include "support/content_sum.h"
#include "support/text.h"

namespace felm {
namespace {

using switch_steps::Check;
using switch_steps::Exists;
using switch_steps::RemoveMarker;
using switch_steps::ReplaceFile;
using switch_steps::SyncFileSystem;

// The sums of a file as it is now: of all its bytes, and of its first
// bytes as many as each of two sizes, when it has that many.
struct FileSums {
  ContentSum whole;
  std::array<std::optional<ContentSum>, 2> first;
};

std::optional<FileSums> SumsOf(FileSystem& files, IoStatus& io, Stops& stops,
                               const std::string& name, std::array<int64_t, 2> sizes = {0, 0}) {
  if (!Exists(files, io, stops, name)) return std::nullopt;
  DosFile file(&files, &io);
  file.Assign(name);
  file.RefuseLinks();
  // A file another run holds stops the program rather than be judged
  // while it is written.
  file.Reset(OpenMode::kRead, ShareMode::kDenyWrite);
  Check(io, stops, name);
  FileSums sums;
  ContentHasher hasher;
  std::vector<char> buffer(64 * 1024);
  auto take_firsts = [&] {
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (hasher.size() == sizes[i]) sums.first[i] = hasher.Sum();
    }
  };
  take_firsts();
  for (;;) {
    // A piece never runs past one of the sizes, so that its sum is taken
    // there.
    int64_t wanted = static_cast<int64_t>(buffer.size());
    for (int64_t size : sizes) {
      if (size > hasher.size()) wanted = std::min(wanted, size - hasher.size());
    }
    const size_t got = file.ReadBlock(buffer.data(), static_cast<size_t>(wanted));
    Check(io, stops, name);
    if (got == 0) break;
    hasher.Update(buffer.data(), got);
    take_firsts();
  }
  sums.whole = hasher.Sum();
  file.Close();
  Check(io, stops, name);
  return sums;
}

// What became of one of an area's files in the switch that was cut short.
enum class FileState {
  kPending,  // its temporary file is as written, beside the area file as read
  kDone,     // the area file is the new file (the board may have added to it)
  kOld,      // the area file is as read, its temporary file is not as written
  kChanged,  // none of these
};

// Whether the area file holds the new file's bytes, with perhaps more that
// the board appended since. An empty new file is only ever an empty file.
bool HoldsNewFile(const std::optional<FileSums>& area_file, const ContentSum& written) {
  if (!area_file) return false;
  if (written.size == 0) return area_file->whole.size == 0;
  return area_file->first[0] && *area_file->first[0] == written;
}

struct KindFinding {
  bool switched = false;
  bool temporary_left = false;  // the temporary file exists, as written or not
  bool area_file_as_read = false;
  bool area_file_grew = false;  // the file as read, with more bytes behind them
  FileState state = FileState::kChanged;
};

KindFinding InspectKind(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                        const FdbSwitchPlan& plan, FdbKind kind) {
  KindFinding finding;
  finding.switched = plan.of(kind);
  const ContentSum& written = plan.temporary_of(kind);
  const ContentSum& read = plan.old_of(kind);
  const std::optional<FileSums> area_file =
      SumsOf(files, io, stops, names.AreaFile(kind, plan.area),
             {finding.switched ? written.size : 0, read.size});
  finding.area_file_as_read = area_file && area_file->whole == read;
  finding.area_file_grew = area_file && area_file->first[1] == read;
  if (!finding.switched) return finding;
  const std::optional<FileSums> temporary =
      SumsOf(files, io, stops, names.Temporary(kind, plan.area));
  finding.temporary_left = temporary.has_value();
  // The old file first: a new file can begin with the old one's bytes.
  if (finding.area_file_as_read)
    finding.state =
        temporary && temporary->whole == written ? FileState::kPending : FileState::kOld;
  else if (HoldsNewFile(area_file, written))
    finding.state = FileState::kDone;
  return finding;
}

// What recovery does with one area of the marker.
enum class Verdict {
  kComplete,  // rename what is pending (perhaps nothing)
  kLeave,     // nothing of it was switched: it stays as it is
  kStuck,     // none of these: nothing may be changed
};

struct AreaFinding {
  Verdict verdict = Verdict::kStuck;
  std::array<bool, 3> pending{};  // by FdbKind
  std::string warning;            // for an area left as it is
  std::string stop;               // for a stuck area
};

std::string AreaText(uint32_t area) { return "area " + NumberText(area); }

// The names of the area's new files, for the sysop.
std::string NewFileNames(const FdbSwitchPlan& plan) {
  std::string text;
  for (FdbKind kind : kSwitchOrder) {
    if (!plan.of(kind)) continue;
    if (!text.empty()) text += ", ";
    text += "FDB" + NumberText(plan.area) + ".$" + std::string(FdbKindName(kind), 2);
  }
  return text;
}

AreaFinding Judge(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                  const FdbSwitchPlan& plan) {
  std::array<KindFinding, 3> kinds;
  for (FdbKind kind : kSwitchOrder)
    kinds[static_cast<size_t>(kind)] = InspectKind(files, io, stops, names, plan, kind);
  auto at = [&](FdbKind kind) -> const KindFinding& { return kinds[static_cast<size_t>(kind)]; };
  const std::string prefix = "Cannot finish the compaction of " + AreaText(plan.area) + ": ";
  const std::string not_finished =
      "The cut-short compaction of " + AreaText(plan.area) + " is not finished: ";
  // The renames went in kSwitchOrder: the files done come first.
  std::string first_done, first_not_done, first_changed;
  bool order_kept = true, any_temporary = false;
  for (FdbKind kind : kSwitchOrder) {
    const KindFinding& k = at(kind);
    const std::string area_file = files.HostPath(names.AreaFile(kind, plan.area));
    any_temporary = any_temporary || k.temporary_left;
    if (!k.switched) {
      if (!k.area_file_as_read && first_changed.empty()) first_changed = area_file;
      continue;
    }
    if (k.state == FileState::kDone) {
      if (!first_not_done.empty()) order_kept = false;
      if (first_done.empty()) first_done = area_file;
      continue;
    }
    if (first_not_done.empty()) first_not_done = area_file;
    if (k.state == FileState::kOld && first_changed.empty())
      first_changed = files.HostPath(names.Temporary(kind, plan.area));
    if (k.state == FileState::kChanged && first_changed.empty()) first_changed = area_file;
  }
  AreaFinding finding;
  // Every switched file done: the files the switch did not replace may
  // have changed since, as any area's do.
  if (first_not_done.empty()) {
    finding.verdict = Verdict::kComplete;
    return finding;
  }
  bool all_as_read = true, pending_only = true;
  for (const KindFinding& k : kinds) {
    all_as_read = all_as_read && k.area_file_as_read;
    pending_only = pending_only && (!k.switched || k.state != FileState::kOld);
  }
  if (order_kept && first_changed.empty() && pending_only) {
    finding.verdict = Verdict::kComplete;
    for (FdbKind kind : kSwitchOrder)
      finding.pending[static_cast<size_t>(kind)] =
          at(kind).switched && at(kind).state == FileState::kPending;
    return finding;
  }
  if (first_done.empty() && all_as_read) {
    // No rename reached the area and its files are as read: the old files
    // stand whole; the next compaction compacts them again.
    finding.verdict = Verdict::kLeave;
    finding.warning =
        not_finished + first_changed + " is not as it was written; the area stays as it is";
    return finding;
  }
  if (first_done.empty() && !any_temporary) {
    // Its new files are gone and none of its files is one of them: the
    // sysop put the area right by hand (or the switch never reached it).
    finding.verdict = Verdict::kLeave;
    finding.warning = not_finished + "its new files are gone and " + first_changed +
                      " changed since; the area stays as it is";
    return finding;
  }
  if (first_done.empty()) {
    finding.stop = prefix + first_changed +
                   " changed since it was cut short, before the area's new files were put in "
                   "place; with the board down, delete its new files (" +
                   NewFileNames(plan) + ") and run again";
    return finding;
  }
  // The board appended to the old header file under the new description
  // file: the sysop's guide tells how its records join the new one.
  if (order_kept && at(FdbKind::kText).state == FileState::kDone && plan.of(FdbKind::kHeader) &&
      at(FdbKind::kHeader).state == FileState::kChanged && at(FdbKind::kHeader).area_file_grew) {
    finding.stop = prefix + files.HostPath(names.AreaFile(FdbKind::kHeader, plan.area)) +
                   " changed since it was cut short, and the area's description file is already "
                   "the new one (the old header file had " +
                   NumberText(plan.old_of(FdbKind::kHeader).size) + " bytes)";
    return finding;
  }
  finding.stop = prefix + (first_changed.empty() ? first_not_done : first_changed) +
                 " is not as the compaction left it, and " + first_done +
                 " is already the new one; put the area's files right by hand (see the sysop's "
                 "guide)";
  return finding;
}

// A marker of an earlier FELM cannot prove which files are new: an area is
// only left as it is when every temporary file is still there with its
// size (no rename reached it) and every area file has its size and time.
AreaFinding JudgeStamped(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                         const FdbSwitchPlan& plan, const std::string& marker) {
  AreaFinding finding;
  std::string unsure;
  for (FdbKind kind : kSwitchOrder) {
    const std::string area_file = names.AreaFile(kind, plan.area);
    const FileStamp& read = plan.stamp_of(kind);
    FileStamp now;
    if (read.exists &&
        (files.Stamp(area_file, &now) != 0 || now.size != read.size ||
         now.mtime_ns != read.mtime_ns) &&
        unsure.empty())
      unsure = files.HostPath(area_file);
    if (!plan.of(kind)) continue;
    const std::optional<FileSums> temporary =
        SumsOf(files, io, stops, names.Temporary(kind, plan.area));
    if ((!temporary || temporary->whole.size != plan.size_of(kind)) && unsure.empty())
      unsure = files.HostPath(area_file);
  }
  if (unsure.empty()) {
    finding.verdict = Verdict::kLeave;
    return finding;
  }
  finding.stop = "Cannot finish the compaction of " + AreaText(plan.area) + ": " +
                 files.HostPath(marker) +
                 " was written by an earlier FELM and cannot show whether " + unsure +
                 " is the new file; put the area's files right by hand (see the sysop's guide), "
                 "then delete the marker";
  return finding;
}

std::vector<AreaFinding> JudgeAll(FileSystem& files, IoStatus& io, Stops& stops,
                                  const FdbWorkFiles& names, const FdbMarker& marker) {
  std::vector<AreaFinding> findings;
  for (const FdbSwitchPlan& plan : marker.batch) {
    findings.push_back(marker.format == FdbMarker::Format::kSums
                           ? Judge(files, io, stops, names, plan)
                           : JudgeStamped(files, io, stops, names, plan, names.Marker()));
  }
  return findings;
}

// Ends the program when an area cannot be proven, before anything is
// changed; the marker stays, and every run stops the same way until the
// sysop has put the area right.
void StopWhenStuck(Stops& stops, const FdbMarker& marker,
                   const std::vector<AreaFinding>& findings) {
  const AreaFinding* first = nullptr;
  std::string others;
  for (size_t i = 0; i < findings.size(); ++i) {
    if (findings[i].verdict != Verdict::kStuck) continue;
    if (first == nullptr) {
      first = &findings[i];
      continue;
    }
    others += (others.empty() ? "" : ", ") + NumberText(marker.batch[i].area);
  }
  if (first == nullptr) return;
  stops.FileBaseCheck(first->stop + (others.empty() ? "" : " (and so are areas " + others + ")") +
                      "; nothing was changed");
}

}  // namespace

namespace {

// Opens the marker into `file` (a link refused) in `mode` and `share` and
// reads it. Stops the program when it is cut short or damaged: the switch
// puts a marker in place only whole, so one that does not read back may
// have named any area.
FdbMarker ReadMarker(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                     OpenMode mode, ShareMode share, DosFile& file) {
  file.Assign(names.Marker());
  file.RefuseLinks();
  file.Reset(mode, share);
  Check(io, stops, file.name());
  // A marker holds a few lines per area; anything larger was not written by
  // a switch.
  constexpr int64_t kMarkerLimit = 1 << 20;
  std::string text(static_cast<size_t>(std::min(file.Size(), kMarkerLimit)), '\0');
  Check(io, stops, file.name());
  text.resize(file.ReadBlock(text.data(), text.size()));
  Check(io, stops, file.name());
  FdbMarker marker;
  if (!ParseMarker(text, &marker)) {
    stops.FileBaseCheck("Cannot finish the cut-short compaction: " + files.HostPath(file.name()) +
                        " is cut short or damaged; nothing was changed: put the areas it named "
                        "right by hand (see the sysop's guide), then delete it");
  }
  return marker;
}

}  // namespace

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
  DosFile file(&files, &io);
  const FdbMarker marker =
      ReadMarker(files, io, stops, names, OpenMode::kReadWrite, ShareMode::kDenyAll, file);
  const std::vector<AreaFinding> findings = JudgeAll(files, io, stops, names, marker);
  StopWhenStuck(stops, marker, findings);
  for (size_t i = 0; i < findings.size(); ++i) {
    const FdbSwitchPlan& plan = marker.batch[i];
    if (findings[i].verdict == Verdict::kLeave) {
      if (!findings[i].warning.empty()) stops.Warning(findings[i].warning);
      continue;
    }
    for (FdbKind kind : kSwitchOrder) {
      if (findings[i].pending[static_cast<size_t>(kind)])
        ReplaceFile(files, io, stops, names.Temporary(kind, plan.area),
                    names.AreaFile(kind, plan.area));
    }
  }
  SyncFileSystem(files, io, stops, names.Directory(FdbKind::kHeader));
  RemoveMarker(files, io, stops, names, file);
  return true;
}

void CheckInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                            const std::string& file_base_directory) {
  FdbWorkFiles names(file_base_directory);
  if (!Exists(files, io, stops, names.Marker())) return;
  DosFile file(&files, &io);
  const FdbMarker marker =
      ReadMarker(files, io, stops, names, OpenMode::kRead, ShareMode::kCompatibility, file);
  StopWhenStuck(stops, marker, JudgeAll(files, io, stops, names, marker));
}

}  // namespace felm
