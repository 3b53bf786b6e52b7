/*
 * Turns FILES.RA and a section's selection, security and group settings into an ordered list of
 * areas, then writes a block for each. The pass takes a list the caller made or builds its own,
 * recovers a file switch that was cut short, announces the coming areas to the outputs, and then
 * formats through the worker pipeline or one area after another. Selecting changes shared state:
 * the list destination in the context and, in group form, the section's flags.
 */
#include "list_run/area_pass.h"

#include <algorithm>

#include "config/area_selection.h"
#include "errors/error_texts.h"
#include "list_run/pipelined_pass.h"
#include "lists/list_stops.h"
#include "platform/dos_errors.h"
#include "platform/dos_file.h"
#include "radata/fdb.h"
#include "radata/fdb_switch.h"
#include "support/probe.h"

namespace felm {

namespace {

constexpr int32_t kDefaultGroupLow = 1;
constexpr int32_t kDefaultGroupHigh = 30;

// Both security bounds are inclusive, so 10 to 10 accepts just 10 and a minimum above the maximum
// accepts nothing.
bool PassesAreaTests(const RunSection& section, uint32_t number, const FileAreaRecord& area) {
  return section.selection.Get(number) && !area.name.empty() &&
         section.minimum_security <= area.security && area.security <= section.maximum_security;
}

// Probed up front because the reading loop treats a failed read as the end of the file: a missing
// FILES.RA would look like a board without areas.
void RequireFilesRa(ListRunContext& context) {
  std::string path = FilesRaPath(context.board_directory);
  if (int code = ProbeFileCode(*context.files, *context.io, path))
    context.stops->FilesRaMissing(context.board_directory,
                                  Stops::HostProblem(*context.files, path, code));
}

}  // namespace

// Groups are unsigned, so -1 can stand for no match. An area with group 7 and alternates 2, 0, 0
// gives 2 for the range 1 to 30, but 0 for the range 0 to 30.
int32_t LowestGroupInRange(const FileAreaRecord& record, int32_t low, int32_t high) {
  int32_t lowest = -1;
  auto consider = [&](uint16_t g) {
    if (g >= low && g <= high && (lowest < 0 || g < lowest)) lowest = g;
  };
  consider(record.group);
  for (uint16_t g : record.alt_groups) consider(g);
  return lowest;
}

std::vector<ListedArea> SelectListedAreas(ListRunContext& context, RunSection& section) {
  RequireFilesRa(context);
  int32_t low = section.group_range_low;
  int32_t high = section.group_range_high;
  // An inverted range means that no range was set. Only the local copies change, not the section.
  if (low > high) {
    low = kDefaultGroupLow;
    high = kDefaultGroupHigh;
  }
  std::vector<ListedArea> listed;
  DosFile file(context.files, context.io);
  file.Assign(FilesRaPath(context.board_directory));
  file.Reset();
  FileAreaRecord area;
  context.fdb_area_found = false;
  for (uint32_t number = 1; number <= AreaSelection::kMaxArea && ReadFileArea(file, &area);
       ++number) {
    // Stands before the filter, so an area that is unselected, unnamed or outside the security
    // range can still supply the destination.
    if (static_cast<int64_t>(number) == section.fdb_area) {
      context.fdb_area_found = true;
      if (section.fdb_area_valid) context.list_destination = area.path;
    }
    if (!PassesAreaTests(section, number, area)) continue;
    int32_t group = 0;
    if (section.sort_by_groups) {
      group = LowestGroupInRange(area, low, high);
      if (group < 0) continue;
      // A second selection with the same section will therefore not return this area again.
      section.selection.Set(number, false);
    }
    // The group is not negative here: it is 0 in plain form, and group form has skipped -1.
    listed.push_back(ListedArea{number, static_cast<uint32_t>(group), area.name, area.group});
  }
  if (file.is_open()) file.Close();
  // A failed read of FILES.RA is not reported.
  context.io->Take();
  if (section.sort_by_groups) {
    // The areas were collected in number order, and a stable sort keeps that order within a group.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ListedArea& a, const ListedArea& b) { return a.group < b.group; });
  }
  return listed;
}

bool AreaHeaderReadable(ListRunContext& context, uint32_t area) {
  std::string header = FdbHeaderPath(context.file_base_directory, area);
  int code = ProbeFileCode(*context.files, *context.io, header);
  if (code == dos::kFileNotFound || code == dos::kPathNotFound) return false;
  if (code != 0) {
    ReportUnreadable(context, header, ErrorText(static_cast<unsigned>(code)));
    return false;
  }
  return true;
}

void RunAreaPass(ListRunContext& context, RunSection& section, RunLists& lists,
                 const std::vector<ListedArea>* preselected) {
  std::vector<ListedArea> selected;
  if (preselected == nullptr) selected = SelectListedAreas(context, section);
  // Refers to one of the two vectors without copying, so `selected` has to live until the pass
  // ends.
  const std::vector<ListedArea>& areas = preselected ? *preselected : selected;
  // Never list an area whose files a compaction cut short was switching.
  RecoverInterruptedSwitch(*context.files, *context.io, *context.stops,
                           context.file_base_directory);
  std::vector<AreaTitle> titles;
  titles.reserve(areas.size());
  for (const ListedArea& area : areas) titles.push_back({area.number, area.name});
  lists.allfiles->AreasToCome(titles);
  if (lists.site) lists.site->AreasToCome(areas);
  if (lists.newfiles) lists.newfiles->AreasToCome(titles);
  // Only a FELM run compacts, and only under the run lock; with the lock
  // held and no switch pending (recovered above) the area files cannot
  // change under the pass, and their shared locks are saved.
  bool skip_locks = context.run_lock_held;
  int workers = ListWorkerCount(context, areas.size(), lists.site_threads);
  // With no workers, or when the pipeline returns false, the loop below writes the whole list from
  // its first area.
  if (workers > 0 && RunPipelinedAreas(context, section, lists, areas, workers, skip_locks)) return;
  AreaOutput out;
  out.settings = &section;
  DescriptionReader reader(&context);
  if (skip_locks) reader.SkipSharedLocks();
  // Opening an area's header file is its probe (WriteAreaBlock): a missing
  // one is skipped without a word, one that does not open is reported.
  for (const ListedArea& area : areas) {
    context.stops->CheckInterrupt();
    WriteAreaBlock(context, lists, area.number, area.name, out, reader);
  }
}

}  // namespace felm
