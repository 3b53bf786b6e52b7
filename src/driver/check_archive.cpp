/*
 * Works out which archiver a section would start, what it would pack and where the lists and
 * archives would be moved, and puts this on the check report, with a warning for each obstacle.
 * CheckArchiveSteps takes the allfiles list first, because that pass finds the archiver: it leaves
 * the path in run.settings and the outcome in run.archive_state, which the move checks and the
 * newfiles pass read. The targets of the moves gather in run.check->moved_files, so that
 * CheckUnlistedFiles does not count them as unlisted files.
 */
#include "archive/archive_names.h"
#include "archive/archiver_command.h"
#include "archive/archiver_search.h"
#include "archive/compress_list.h"
#include "driver/check_steps.h"
#include "errors/error_texts.h"
#include "errors/host_place.h"
#include "platform/dos_errors.h"
#include "support/file_helpers.h"
#include "support/paths.h"
#include "support/probe.h"
#include "support/text.h"

// The archive and move steps of RunArchiveSteps, worked out: the same
// search, the same names and command lines, the same settings carried to
// the next section, nothing run and nothing moved.
namespace felm {
namespace {

// A word as a POSIX shell would need it, for showing a command.
std::string ShellWord(const std::string& word) {
  // An empty word must be quoted too, or the argument would vanish from the shown command. A
  // backslash is not in the set, so a DOS path gets quotes.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./=:+,@%") == std::string::npos)
    return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CommandText(const ChildCommand& command) {
  std::string text = ShellWord(command.program);
  for (const std::string& argument : command.arguments) {
    text += ' ';
    text += ShellWord(argument);
  }
  return text;
}

// The allfiles step finds the archiver; false when a run would not find it.
bool FindArchiverAsARun(RunState& run) {
  // A reference: the path found below replaces the configured archiver for the later steps as
  // well.
  RunSection& section = run.settings;
  FileSystem& files = *run.host.files;
  const std::string path_value = run.host.environment->Get("PATH").value_or("");
  // Kept because section.archiver may be overwritten, while the warning's detail has to tell what
  // was looked for.
  const std::string requested = section.archiver;
  std::string found = FindArchiver(files, section.archiver, path_value);
  if (!found.empty()) section.archiver = found;
  run.archive_state.archiver_found = ProbeFile(files, run.io, section.archiver);
  if (run.archive_state.archiver_found) return true;
  run.stops.Warning(
      "Requested archiver " + section.archiver + " not found! Can't compress allfileslist!",
      WhereArchiverWasSought(files, requested, path_value));
  return false;
}

void CheckArchiver(RunState& run, ListKind kind) {
  RunSection& section = run.settings;
  ArchiveState& state = run.archive_state;
  CheckReport& report = *run.check->report;
  const bool allfiles = kind == ListKind::kAllfiles;
  // The newfiles pass does not search again; its caller has checked archiver_found.
  if (allfiles && !FindArchiverAsARun(run)) return;
  const std::string& list = allfiles ? section.output_allfiles : section.output_newfiles;
  // Stored back, so the next call starts from this extension.
  state.extension = ArchiveExtension(section.archiver, state.extension);
  const std::string archive = ArchiveName(list, state.extension);
  ChildRequest request = ArchiverRequest(*run.host.files, section.archiver,
                                         section.archive_method_move, archive, list);
  if (allfiles) report.Item("Archiver", run.host.files->HostPath(section.archiver));
  report.Item(allfiles ? "Packs" : "Packs newfiles", run.host.files->HostPath(archive));
  report.Detail("command line: " + request.command);
  report.Detail("runs: " + CommandText(run.runner.HostCommand(request)));
  // The run swaps itself out to FELM.SWP in the current directory (or the
  // temporary directory) before the archiver starts; without either there
  // is no archive.
  std::string current = run.host.environment->CurrentDirectory();
  std::string temporary = run.runner.TemporaryDirectory();
  // One usable directory is enough: with a read-only current directory and a writable temporary
  // one there is no warning. After a warning the archive name is still checked, so both problems
  // can show up in one check.
  if (run.host.files->CheckWriteAccess(current) != dos::kOk &&
      (!IsDirectory(*run.host.files, temporary) ||
       run.host.files->CheckWriteAccess(temporary) != dos::kOk)) {
    run.stops.Warning("Cannot run " + section.archiver + ": cannot create " + kSwapFileName +
                          " in the current directory nor in " + temporary,
                      current);
  }
  if (std::string why = RefusedArchiveName(*run.host.files, archive); !why.empty())
    run.stops.Warning("Cannot create " + archive + ": " + why);
}

// The destination is changed in place, so later moves see it without its trailing backslash. The
// target is then joined with one: D:\FDB and C:\LISTS\ALL.TXT give D:\FDB\ALL.TXT.
void CheckMove(RunState& run, std::string& destination, const std::string& name) {
  const RunSection& section = run.settings;
  destination = RemoveBackslash(destination);
  if (!IsDirectory(*run.host.files, destination)) {
    run.stops.Warning("Directory " + destination + " for FDB-area " +
                      std::to_string(section.fdb_area) + " does not exist: cannot move " + name);
    return;
  }
  const std::string target = destination + "\\" + NamePart(name);
  FileSystem& files = *run.host.files;
  if (name != target) {
    // The lists' own directory is checked with the lists.
    int code = files.CheckWriteAccess(destination);
    if (code != dos::kOk) {
      run.stops.Warning("Cannot move " + name + " to " + destination + ": " +
                            std::string(ErrorText(code)),
                        HostProblem(files, destination, code));
      return;
    }
  }
  run.check->report->Item("Moves", files.HostPath(name) + (name == target ? " stays in " : " to ") +
                                       files.HostPath(destination));
  // The key is the upper-case host path, the same form as UnlistedFile::key; the two must stay
  // alike for CheckUnlistedFiles to match them. A file that stays in place is entered too.
  run.check->moved_files.insert(UpperCase(files.HostPath(target)));
}

void CheckMoves(RunState& run, std::string& destination, const std::string& list) {
  const RunSection& section = run.settings;
  const ArchiveState& state = run.archive_state;
  // With the move method and an archiver found, only the archive is moved; without the method,
  // list and archive both; without an archiver, the list alone.
  if (!section.archive_method_move || !state.archiver_found) CheckMove(run, destination, list);
  if (state.archiver_found) {
    std::string extension = ArchiveExtension(section.archiver, state.extension);
    CheckMove(run, destination, ArchiveName(list, extension));
  }
}

}  // namespace

void CheckArchiveSteps(RunState& run) {
  RunSection& section = run.settings;
  std::string& destination = run.lists.list_destination;
  if (!section.archiver.empty()) {
    CheckArchiver(run, ListKind::kAllfiles);
  } else {
    // The flag may still be set from an earlier section, and CheckMoves would then name an archive
    // that this section does not make.
    run.archive_state.archiver_found = false;
    run.check->report->Item("Archiver", "none");
  }
  section.fdb_area_valid = !destination.empty();
  if (section.fdb_area_valid) CheckMoves(run, destination, section.output_allfiles);
  if (section.want_new_files && run.archive_state.archiver_found)
    CheckArchiver(run, ListKind::kNewfiles);
  if (section.fdb_area_valid && section.want_new_files)
    CheckMoves(run, destination, section.output_newfiles);
  if (!section.fdb_area_valid) run.check->report->Item("Moves", "none (no FDB_AREA)");
}

}  // namespace felm
