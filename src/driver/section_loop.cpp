#include "driver/section_loop.h"

#include "archive/archive_steps.h"
#include "config/keyword_hint.h"
#include "config/section_parser.h"
#include "driver/check_steps.h"
#include "driver/compaction_step.h"
#include "driver/files_ra_groups.h"
#include "driver/output_directories.h"
#include "errors/host_place.h"
#include "list_run/list_run.h"
#include "support/file_helpers.h"
#include "support/text.h"
#include "web/site_places.h"

namespace felm {
namespace {

const std::string kSeparatorLine(78, '\xC4');

std::string MissingDirectoryDetail(RunState& run, const std::string& list) {
  FileSystem& files = *run.host.files;
  std::string drive = files.UnmappedDrive(run.allfiles_directory);
  if (!drive.empty()) {
    return "directory " + run.allfiles_directory + ": " + UnmappedDriveText(drive) + ", so " +
           list + " is not written";
  }
  return "directory " + files.HostPath(run.allfiles_directory) + " does not exist, so " + list +
         " is not written";
}

// The allfiles directory decides; the newfiles one is only reported.
void SkipSection(RunState& run) {
  const RunSection& settings = run.settings;
  run.host.screen->WriteLine("Path to allfiles-list or newfiles-list not found!");
  run.stops.Warning("Path to allfiles-list or newfiles-list not found!",
                    MissingDirectoryDetail(run, settings.output_allfiles));
  run.log.WriteLogLine('!', "FELM Directory " + run.allfiles_directory + " does not exist!");
  run.log.WriteLogLine('!', "FELM   so I can't create " + settings.output_allfiles);
  if (!settings.output_newfiles.empty() && !IsDirectory(*run.host.files, run.newfiles_directory)) {
    run.log.WriteLogLine('+', "FELM Directory " + run.newfiles_directory + " does not exist!");
    run.log.WriteLogLine('+', "FELM   so I can't create " + settings.output_newfiles);
  }
  run.warnings = true;
}

void DeriveOutputDirectories(RunState& run) {
  std::string program_directory = ProgramDirectory(run.host.environment->ProgramPath());
  run.allfiles_directory = ListDirectory(run.settings.output_allfiles, program_directory);
  if (run.settings.want_new_files)
    run.newfiles_directory = ListDirectory(run.settings.output_newfiles, program_directory);
}

// A section whose lists would hold no area at all is most likely a typo;
// last night's complete lists are worth more than empty ones.
void SkipEmptySection(RunState& run) {
  std::string text = "No area selected, " + run.settings.output_allfiles + " not replaced";
  run.host.screen->WriteLine(text);
  run.stops.Warning(text);
  run.log.WriteLogLine('!', "FELM " + text);
}

void Warn(RunState& run, const std::string& text) {
  run.host.screen->WriteLine(text);
  run.stops.Warning(text);
  run.log.WriteLogLine('!', "FELM " + text);
}

// An FDB_AREA that FILES.RA does not hold has no directory. Nothing of the
// section moves then, not even into the directory an earlier section's
// area left behind: that is another download area than the one asked for.
// FDB_AREA 0 (or a number beyond 65535) asks for no area at all: the
// download area an earlier section found stays, as it always has.
void CheckFdbArea(RunState& run) {
  const RunSection& settings = run.settings;
  // Not fdb_area_valid: after a list run that says whether a download area
  // is known, whatever the number.
  if (settings.fdb_area < 1 || settings.fdb_area > 65535) return;
  if (run.lists.fdb_area_found) return;
  run.lists.list_destination.clear();
  Warn(run, "FDB_AREA " + NumberText(settings.fdb_area) +
                " names no area in FILES.RA; nothing is moved");
}

// "A", "A and B", "A, B and C".
std::string Enumeration(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// A section without an allfiles list is not run; one that asks for a
// newfiles list, web copies, an archive or a move gets none of them.
void ReportNothingWritten(RunState& run) {
  if (run.settings.named_outputs.empty()) return;
  Warn(run, "Section " + NumberText(run.section_number) + " names " +
                Enumeration(run.settings.named_outputs) +
                " but no OUTPUT_ALLFILES; nothing written");
}

void MakeAndArchiveLists(RunState& run, const std::vector<ListedArea>& areas) {
  ListRunOutcome outcome = MakeLists(run.lists, run.settings, &areas);
  if (!outcome.allfiles_published || !outcome.newfiles_published || !outcome.web_copies_published)
    run.warnings = true;
  const std::vector<std::string>& archive_warnings = run.archive_state.warnings;
  size_t earlier = archive_warnings.size();
  RunArchiveSteps(run.archive, run.archive_state, run.settings, run.lists.list_destination);
  for (size_t i = earlier; i < archive_warnings.size(); ++i) run.stops.Warning(archive_warnings[i]);
  if (!archive_warnings.empty()) run.warnings = true;
}

void RunListSteps(RunState& run) {
  std::vector<ListedArea> areas = SelectListedAreas(run.lists, run.settings);
  if (areas.empty()) return SkipEmptySection(run);
  CheckFdbArea(run);
  if (run.check)
    CheckListSteps(run, areas);
  else
    MakeAndArchiveLists(run, areas);
  // A later section's site may not take away what this one wrote, nor its
  // lists lie in this one's site.
  NoteSectionOutputs(run.lists, run.settings, run.section_number);
}

}  // namespace

void RunOneSection(RunState& run) {
  Screen& screen = *run.host.screen;
  DeriveOutputDirectories(run);
  if (!OutputDirectoryExists(*run.host.files, run.allfiles_directory)) {
    SkipSection(run);
    return;
  }
  if (run.settings.compress_filebase) {
    if (run.check)
      CheckCompactionStep(run);
    else
      RunCompactionStep(run);
  }
  screen.FastWrite(1, 11, 7, kSeparatorLine);
  if (run.settings.output_allfiles.empty()) {
    screen.FastWrite(1, 9, 7, "Nothing to do!");
    ReportNothingWritten(run);
    if (run.check) run.check->report->Item("Lists", "none, OUTPUT_ALLFILES is empty");
    return;
  }
  RunListSteps(run);
}

// Lines that hold no keyword have no effect, but a sysop wants to know:
// a typo there changes what the lists hold.
// A hint names the keyword that was most likely meant.
void ReportUnknownLines(RunState& run, const ParseTrace& trace) {
  for (const UnknownLine& line : trace.cut_names) {
    std::string number = NumberText(line.number);
    run.stops.Warning("Line " + number + " of " + run.host.files->HostPath(run.config_file_name) +
                      " is longer than 255 characters; the file it names is not used: " +
                      line.text.substr(0, 60) + "...");
    run.log.WriteLogLine(
        '!', "FELM Line " + number + " of " + run.config_file_name + " is too long, not used");
  }
  for (const UnknownLine& line : trace.unknown) {
    std::string number = NumberText(line.number);
    std::string hint = KeywordHint(line.text);
    run.stops.Warning("Unknown line " + number + " in " +
                      run.host.files->HostPath(run.config_file_name) + ": " + line.text +
                      (hint.empty() ? "" : "; " + hint));
    run.log.WriteLogLine('!', "FELM Unknown line " + number + " in " + run.config_file_name);
  }
}

// An editor's UTF-8 mark before the first line is skipped, but the sysop
// should save the file without it: the board's other programs read it too.
void ReportByteOrderMark(RunState& run, ParseTrace& trace) {
  if (!trace.byte_order_mark) return;
  trace.byte_order_mark = false;
  std::string text = run.host.files->HostPath(run.config_file_name) +
                     " begins with a UTF-8 byte-order mark (EF BB BF); it was skipped";
  run.stops.Warning(text);
  run.log.WriteLogLine(
      '!', "FELM " + run.config_file_name + " begins with a UTF-8 byte-order mark; it was skipped");
}

// Whether FELM.CFG has no more sections. A read error must not pass for
// the end of the file (every later section would be skipped without a
// word), nor may the part of a section read before it run: it stops the
// run. A code an earlier step left unreported is no read error of FELM.CFG.
bool ConfigFileEnded(RunState& run) {
  run.io.Take();
  bool ended = run.config_file.Eof();
  run.stops.IoCheck(run.io, run.config_file_name);
  return ended;
}

void RunSections(RunState& run) {
  Screen& screen = *run.host.screen;
  FilesRaGroups groups(&run);
  ParseTrace trace;
  while (!ConfigFileEnded(run)) {
    run.stops.CheckInterrupt();
    ++run.section_number;
    if (run.check) run.check->report->BeginSection();
    ResetSectionDefaults(run.settings);
    screen.GotoXY(1, 12);
    screen.WriteLine(std::string(78, ' '));
    screen.HideCursor();
    ParseSection(run.config_file, run.settings, *run.host.clock, groups, &trace);
    run.stops.IoCheck(run.io, run.config_file_name);
    ReportByteOrderMark(run, trace);
    ReportUnknownLines(run, trace);
    if (run.check) CheckCarriedSettings(run);
    // Blank or comment lines after the last "***" set nothing; run as a
    // section they would rewrite the last list without any area.
    if (!run.settings.section_has_keywords) continue;
    RunOneSection(run);
  }
  // A signal that came during the last section ends the run here, not with
  // "FELM Finished!" and exit code 0.
  run.stops.CheckInterrupt();
}

}  // namespace felm
