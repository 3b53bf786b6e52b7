/*
 * Carries finished lists and their archives into the file area's directory once archiving is over.
 * Both list steps share one helper, which reads the archiver flags in ArchiveState to choose the
 * files and passes each to MoveOneFile. Those flags must therefore be set beforehand. A failed
 * move is logged and added to state.warnings, and the next file is still tried.
 */
#include "archive/move_lists.h"

#include "archive/archive_names.h"
#include "errors/error_texts.h"
#include "errors/host_place.h"
#include "platform/dos_errors.h"
#include "support/file_helpers.h"
#include "support/guarded_files.h"
#include "support/paths.h"

namespace felm {
namespace {

void LogMissingDestination(ArchiveContext& context, const RunSection& section,
                           const std::string& destination, const std::string& name) {
  context.log->WriteLogLine('!', "FELM  Directory " + destination);
  context.log->WriteLogLine('!', "FELM  for FDB-area " + std::to_string(section.fdb_area) +
                                     " does not exist.");
  context.log->WriteLogLine('!', "FELM  Cannot move " + name);
}

// One list, and its archive when the archiver was found.
void MoveListAndArchive(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                        std::string& destination, const std::string& list_name) {
  // Without an archiver the list travels by itself even under archive_method_move, since nothing
  // has packed it.
  if (!section.archive_method_move || !state.archiver_found) {
    MoveOneFile(context, state, section, destination, list_name);
  }
  if (state.archiver_found && state.archive_made) {
    std::string extension = ArchiveExtension(section.archiver, state.extension);
    MoveOneFile(context, state, section, destination, ArchiveName(list_name, extension));
  }
}

// Both bounds are inclusive, so 12 to 15 blanks four rows, columns 1 to 79 of each.
void ClearRows(Screen& screen, int first, int last) {
  for (int row = first; row <= last; ++row) screen.FastWrite(1, row, 7, std::string(79, ' '));
}

}  // namespace

void MoveOneFile(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                 std::string& destination, const std::string& name) {
  // The target below adds its own separator: "C:\FILES\" becomes "C:\FILES", and "NEW.LST" then
  // goes to "C:\FILES\NEW.LST".
  destination = RemoveBackslash(destination);
  if (!IsDirectory(*context.files, destination)) {
    LogMissingDestination(context, section, destination, name);
    state.warnings.push_back(ProblemLine("Directory " + destination + " for FDB-area " +
                                             std::to_string(section.fdb_area) +
                                             " does not exist: cannot move " + name,
                                         HostPlace(*context.files, destination)));
    // This early return skips the Take at the end, so it needs its own to leave no error pending
    // for the caller.
    context.io->Take();
    return;
  }
  const std::string target = destination + "\\" + NamePart(name);
  if (name != target) {
    // The row counter lives in the state, so successive moves print below each other across calls;
    // a file already in place uses no row.
    context.screen->GotoXY(1, state.moving_row++);
    context.screen->WriteLine("Moving   : " + name + " to " + destination);
    int code = MoveFile(*context.files, *context.io, name, target);
    // A file that is not there (an archive the archiver did not make) is
    // no news; a file that is there and stays behind is.
    if (code != dos::kOk && code != dos::kFileNotFound) {
      context.log->WriteLogLine('!', "FELM  Cannot move " + name);
      state.warnings.push_back(ProblemLine(
          "Cannot move " + name + " to " + destination + ": " + std::string(ErrorText(code)),
          HostPlace(*context.files, name) + " to " + HostPlace(*context.files, destination)));
    }
  }
  context.io->Take();
}

void MoveAllfilesList(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                      std::string& destination) {
  if (section.fdb_area_valid) {
    MoveListAndArchive(context, state, section, destination, section.output_allfiles);
  }
  // The rows are cleared even when no area is valid and nothing was moved.
  ClearRows(*context.screen, 12, 15);
}

void MoveNewfilesList(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                      std::string& destination) {
  if (section.fdb_area_valid && section.want_new_files) {
    MoveListAndArchive(context, state, section, destination, section.output_newfiles);
  }
  ClearRows(*context.screen, 12, 23);
}

}  // namespace felm
