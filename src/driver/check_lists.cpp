#include <filesystem>
#include <optional>

#include "compaction/area_compactor.h"
#include "driver/check_steps.h"
#include "errors/error_texts.h"
#include "errors/host_place.h"
#include "lists/area_block.h"
#include "lists/boxes.h"
#include "lists/file_entry.h"
#include "lists/list_names.h"
#include "platform/dos_errors.h"
#include "radata/fdb.h"
#include "radata/fdb_switch.h"
#include "support/file_helpers.h"
#include "support/grouped_digits.h"
#include "support/text.h"
#include "web/site_places.h"
#include "web/web_copies.h"
#include "web/web_site.h"

namespace felm {
namespace {

// The list writers run as in a real run, into nothing: the figures are
// those of the lists a run would write.
class DiscardedList : public ListOutput {
 public:
  void WriteLine(std::string_view) override {}
};

// A list (or web copy) named like one of the board's own files or a device,
// or inside a web site, is refused by the run, and so is one in a directory
// that does not exist and a web copy named like an earlier one: the run
// says so, and ends with warnings.
void ReportListName(RunState& run, const char* label, const std::string& name,
                    std::string_view kind = "list", std::optional<WebCopyKind> copy = {}) {
  FileSystem& files = *run.host.files;
  run.check->report->Item(label, CheckedListName(files, name));
  std::string why = RefusedOutputName(run.lists, run.settings, name);
  if (why.empty() && copy) why = EarlierCopyOfName(files, run.settings, *copy);
  if (!why.empty()) {
    run.stops.Warning("Cannot write " + name + ": " + why);
    run.warnings = true;
    return;
  }
  std::string directory = std::filesystem::path(files.HostPath(name)).parent_path().string();
  int code = dos::kOk;
  if (!directory.empty() && !IsDirectory(files, directory)) code = dos::kPathNotFound;
  // The run writes a temporary file beside the list and renames it over
  // the list: the directory must be writable.
  else if (!directory.empty())
    code = files.CheckWriteAccess(directory);
  if (code == dos::kOk) return;
  run.stops.Warning("Cannot write " + name + ": " + std::string(ErrorText(code)) +
                        "; the previous " + std::string(kind) + " stays in place",
                    HostProblem(files, directory, code));
  run.warnings = true;
}

// A web copy under the name of one of the lists is refused by the run, as
// DOS names compare.
void ReportWebCopyName(RunState& run, const char* label, const std::string& name,
                       std::string_view kind, WebCopyKind copy) {
  if (name.empty()) return;
  if (IsListName(*run.host.files, run.settings, name)) {
    run.stops.Warning(name + " is the name of a list: its web copy is not written");
    run.warnings = true;
    return;
  }
  ReportListName(run, label, name, kind, copy);
}

void ReportListNames(RunState& run) {
  const RunSection& section = run.settings;
  ReportListName(run, "Allfiles list", section.output_allfiles);
  if (section.want_new_files)
    ReportListName(run, "Newfiles list", section.output_newfiles);
  else
    run.check->report->Item("Newfiles list", "none");
  ReportWebCopyName(run, "HTML allfiles", section.html_allfiles, "page",
                    WebCopyKind::kAllfilesPage);
  if (!section.want_new_files) return;
  ReportWebCopyName(run, "HTML newfiles", section.html_newfiles, "page",
                    WebCopyKind::kNewfilesPage);
  ReportWebCopyName(run, "Atom feed", section.feed_newfiles, "feed", WebCopyKind::kFeed);
}

// An area the planned compaction writes anew is counted as it leaves it:
// without its removed entries, and without reading descriptions whose
// order only the compaction puts right.
void CountAsCompacted(RunState& run, const ListedArea& area, AreaOutput& out) {
  DosFile header(run.host.files, &run.io);
  header.Assign(FdbHeaderPath(run.lists.file_base_directory, area.number));
  header.Reset(OpenMode::kRead);
  FdbHeader record;
  while (header.is_open() && header.ReadRecord(record.bytes.data(), record.bytes.size())) {
    if (!IsRemovedEntry(record) && !record.file_name().empty()) WriteFileEntry(out, record, "");
  }
  if (header.is_open()) header.Close();
  run.io.Take();
}

void AddTo(ListTotals& run, const ListTotals& area) {
  run.files += area.files;
  run.bytes += area.bytes;
}

// Counts the areas as the list pass writes them; returns how many have a
// file database.
int64_t CountEntries(RunState& run, const std::vector<ListedArea>& areas, RunLists& lists) {
  ListRunContext& context = run.lists;
  AreaOutput out;
  out.settings = &run.settings;
  DescriptionReader reader(&context);
  int64_t with_files = 0;
  for (const ListedArea& area : areas) {
    run.stops.CheckInterrupt();
    if (!AreaHeaderReadable(context, area.number)) continue;
    ++with_files;
    if (run.check->rewritten_areas.count(area.number) == 0) {
      WriteAreaBlock(context, lists, area.number, area.name, out, reader);
      continue;
    }
    out.allfiles = lists.allfiles;
    out.newfiles = lists.newfiles;
    out.StartArea(area.number, area.name);
    CountAsCompacted(run, area, out);
    AddTo(lists.allfiles_totals, out.listed);
    AddTo(lists.newfiles_totals, out.fresh);
  }
  return with_files;
}

std::string Figures(const ListTotals& totals) {
  return GroupDigits(NumberText(totals.files)) + (totals.files == 1 ? " file, " : " files, ") +
         GroupDigits(NumberText(totals.bytes)) + " bytes";
}

// The site is made of the areas with a file database; a directory the run
// would not replace is reported as the run reports it.
void ReportSite(RunState& run, int64_t with_files) {
  const std::string& site = run.settings.html_site;
  if (site.empty()) return;
  CheckReport& report = *run.check->report;
  report.Item("Web site", run.host.files->HostPath(site));
  std::string areas = GroupDigits(NumberText(with_files)) + (with_files == 1 ? " area" : " areas");
  report.Item("Site pages",
              "index.html, new.html, search.html with its index in s/, feed.xml, "
              "files.json, area-<n>.html, area-<n>.xml and area-<n>.json for " +
                  areas);
  std::string why = SitePlaceProblem(run.lists, run.settings);
  if (why.empty()) why = WebSite::TargetProblem(*run.host.files, site);
  if (why.empty()) return;
  run.stops.Warning("Cannot write " + site + ": " + why);
  run.warnings = true;
}

int64_t ReportFigures(RunState& run, const std::vector<ListedArea>& areas) {
  CheckReport& report = *run.check->report;
  DiscardedList allfiles, newfiles;
  RunLists lists;
  lists.allfiles = &allfiles;
  lists.newfiles = run.settings.want_new_files ? &newfiles : nullptr;
  if (IsPlainFile(*run.host.files, FdbWorkFiles(run.lists.file_base_directory).Marker())) {
    CheckInterruptedSwitch(*run.host.files, run.io, run.stops, run.lists.file_base_directory);
    report.Item("File base", "first completes the switch of a compaction cut short");
  }
  int64_t with_files = CountEntries(run, areas, lists);
  std::string listed = GroupDigits(NumberText(static_cast<int64_t>(areas.size()))) +
                       (areas.size() == 1 ? " area" : " areas");
  if (with_files != static_cast<int64_t>(areas.size()))
    listed += " (" + GroupDigits(NumberText(with_files)) + " with a file database)";
  report.Item("Areas", listed);
  report.Item("Entries", Figures(lists.allfiles_totals));
  if (lists.newfiles) report.Item("New entries", Figures(lists.newfiles_totals));
  return with_files;
}

}  // namespace

void CheckListSteps(RunState& run, const std::vector<ListedArea>& areas) {
  ReportListNames(run);
  if (IsDiskAlmostFull(DiskFreeBytes(*run.host.files))) run.stops.DiskFull();
  ReportSite(run, ReportFigures(run, areas));
  // The setting keeps the screen's "<none>" after a list run, as in a run.
  if (!run.settings.want_new_files) run.settings.output_newfiles = "<none>";
  CheckArchiveSteps(run);
  // After the moves: the lists and archives they put into the download
  // area are the run's own files there.
  if (run.options.files) CheckAreaFiles(run, areas);
}

}  // namespace felm
