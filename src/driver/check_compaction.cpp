/*
 * Tells in the report what compacting the file base would do, from a plan that is made but not
 * carried out. CheckCompactionStep finds the file base, asks whether the lock could be taken, has
 * the plan made, and then prints a summary followed by a line for each changed area. Problems go
 * to run.stops where a run would meet them. The numbers of the areas to be rewritten stay in
 * run.check->rewritten_areas, by which the counting of the list entries knows which areas to count
 * as the compaction leaves them.
 */
#include "compaction/compact_file_base.h"
#include "compaction/compaction_plan.h"
#include "driver/check_steps.h"
#include "platform/dos_errors.h"
#include "radata/fdb.h"
#include "radata/fdb_switch.h"
#include "radata/file_base_location.h"
#include "support/file_helpers.h"
#include "support/grouped_digits.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

// The singular goes with exactly 1; 0 takes the plural. Count(2010, "byte", "bytes") gives "2,010
// bytes".
std::string Count(int64_t number, const char* one, const char* many) {
  return GroupDigits(NumberText(number)) + " " + (number == 1 ? one : many);
}

std::string AreaChanges(const AreaCompactionPlan& area) {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (!area.left_alone.empty()) add("not compressed: " + area.left_alone);
  if (area.files_missing) add("missing files created empty");
  if (area.torn_bytes > 0)
    add("partial last header record of " + Count(area.torn_bytes, "byte", "bytes") + " dropped");
  if (area.rewrite) {
    // The noun follows the total, not the number removed: 1 of 3 gives "1 of 3 entries removed".
    add(GroupDigits(NumberText(area.removed)) + " of " + Count(area.entries, "entry", "entries") +
        " removed");
    add(Count(area.moved, "description", "descriptions") + " moved");
    add(Count(area.text_bytes - area.text_bytes_after, "byte", "bytes") + " freed");
  }
  if (area.index_rebuilt) add("index rebuilt");
  return text;
}

std::string PlanSummary(const FileBaseCompactionPlan& plan) {
  if (plan.changed.empty()) return "no change, " + Count(plan.areas, "area", "areas") + " packed";
  return GroupDigits(NumberText(static_cast<int64_t>(plan.changed.size()))) + " of " +
         Count(plan.areas, "area", "areas") +
         " change: " + Count(plan.removed(), "entry", "entries") + " removed, " +
         Count(plan.moved(), "description", "descriptions") + " moved, " +
         Count(plan.bytes_freed(), "byte", "bytes") + " freed";
}

// The compaction writes an area's new files beside the old ones and renames
// them over: its directories and files must be writable, or the run stops
// on the first of them with exit code 11. Asked without writing.
void CheckCompactionAccess(RunState& run, const std::string& base,
                           const FileBaseCompactionPlan& plan) {
  // Without a changed area nothing would be written, so access is not asked.
  if (plan.changed.empty()) return;
  FileSystem& files = *run.host.files;
  std::vector<std::string> names;
  for (const char* directory : {"IDX", "TXT"}) names.push_back(AddBackslash(base) + directory);
  for (const AreaCompactionPlan& area : plan.changed) {
    names.push_back(FdbHeaderPath(base, area.area));
    names.push_back(FdbIndexPath(base, area.area));
    names.push_back(FdbTextPath(base, area.area));
  }
  for (const std::string& name : names) {
    int code = files.CheckWriteAccess(name);
    if (code == dos::kOk) continue;
    // IoFailure is handed run.io and not the code, so the code has to be put there first.
    run.io.Fail(code);
    run.stops.IoFailure(run.io, name);
  }
}

// The compaction first takes its lock, HDR\COMPRESS.LCK, created when
// missing; a run that cannot goes on without compacting, with a warning.
bool CheckCompactionLock(RunState& run, const std::string& base) {
  FileSystem& files = *run.host.files;
  FdbWorkFiles names(AddBackslash(base));
  std::string lock = names.Lock();
  // An existing lock file must be writable itself; a missing one needs a writable HDR directory to
  // be created in.
  int code = IsPlainFile(files, lock) ? files.CheckWriteAccess(lock)
                                      : files.CheckWriteAccess(AddBackslash(base) + "HDR");
  if (code == dos::kOk) return true;
  run.stops.Warning("The file base is not compressed: cannot lock " +
                    Stops::HostProblem(files, lock, code));
  run.warnings = true;
  return false;
}

}  // namespace

void CheckCompactionStep(RunState& run) {
  CheckReport& report = *run.check->report;
  FileBaseLocation location =
      LocateFileBase(*run.host.files, *run.host.environment, run.io, run.stops);
  // Turned off ahead of the lock question, so that the early return on the next line leaves it off
  // too.
  run.settings.compress_filebase = false;
  if (!CheckCompactionLock(run, location.file_base_directory)) return;
  CompactionContext context{run.host.files, &run.io, &run.stops, run.host.screen};
  FileBaseCompactionPlan plan =
      PlanFileBaseCompaction(context, location.files_ra_path, location.file_base_directory);
  report.Item("Compaction", PlanSummary(plan));
  // Asked after the summary is out, so that a failure stands below the Compaction line.
  CheckCompactionAccess(run, location.file_base_directory, plan);
  if (plan.unfinished_switch) {
    // The run would stop on a switch it cannot finish: so does the check.
    CheckInterruptedSwitch(*run.host.files, run.io, run.stops, location.file_base_directory);
    report.Detail("first completes the switch of a compaction cut short");
  }
  for (const AreaCompactionPlan& area : plan.changed) {
    report.Detail(AreaProgressText(area.area, area.name) + ": " + AreaChanges(area));
    // The run would warn of it: so does the check.
    if (!area.left_alone.empty())
      run.stops.Warning(area.left_alone + ", area " + NumberText(area.area) + " not compressed");
    // An area changed in another way, say with its index rebuilt, is not entered and is counted
    // from its files as they stand.
    if (area.rewrite) run.check->rewritten_areas.insert(area.area);
  }
  run.settings.compress_filebase = false;
}

}  // namespace felm
