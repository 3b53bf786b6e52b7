#include "driver/section_loop.h"

#include "archive/archive_steps.h"
#include "config/section_parser.h"
#include "driver/files_ra_groups.h"
#include "driver/output_directories.h"
#include "lists/list_run.h"
#include "support/file_helpers.h"

namespace felm {
namespace {

const std::string kSeparatorLine(78, '\xC4');

// The allfiles directory decides; the newfiles one is only reported.
void SkipSection(RunState& run) {
  const RunSection& settings = run.settings;
  run.host.screen->WriteLine("Path to allfiles-list or newfiles-list not found!");
  run.log.WriteLogLine('!', "FELM Directory " + run.allfiles_directory + " does not exist!");
  run.log.WriteLogLine('!', "FELM   so I can't create " + settings.output_allfiles);
  if (!settings.output_newfiles.empty() &&
      !IsDirectory(*run.host.files, run.newfiles_directory)) {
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

void RunListSteps(RunState& run) {
  ListRunOutcome outcome = MakeLists(run.lists, run.settings);
  if (!outcome.allfiles_published || !outcome.newfiles_published) run.warnings = true;
  RunArchiveSteps(run.archive, run.archive_state, run.settings, run.lists.list_destination);
  if (!run.archive_state.warnings.empty()) run.warnings = true;
}

}  // namespace

void RunOneSection(RunState& run) {
  Screen& screen = *run.host.screen;
  DeriveOutputDirectories(run);
  if (!OutputDirectoryExists(*run.host.files, run.allfiles_directory)) {
    SkipSection(run);
    return;
  }
  screen.FastWrite(1, 11, 7, kSeparatorLine);
  if (run.settings.output_allfiles.empty()) {
    screen.FastWrite(1, 9, 7, "Nothing to do!");
    return;
  }
  RunListSteps(run);
}

void RunSections(RunState& run) {
  Screen& screen = *run.host.screen;
  FilesRaGroups groups(&run);
  while (!run.config_file.Eof()) {
    ResetSectionDefaults(run.settings);
    screen.GotoXY(1, 12);
    screen.WriteLine(std::string(78, ' '));
    screen.HideCursor();
    ParseSection(run.config_file, run.settings, *run.host.clock, groups);
    // Blank or comment lines after the last "***" set nothing; run as a
    // section they would rewrite the last list without any area.
    if (!run.settings.section_has_keywords) continue;
    RunOneSection(run);
  }
}

}  // namespace felm
