#include "archive/compress_list.h"

#include "archive/archive_names.h"
#include "archive/archiver_command.h"
#include "archive/archiver_search.h"
#include "errors/error_texts.h"
#include "errors/host_place.h"
#include "support/file_helpers.h"
#include "support/probe.h"

namespace felm {
namespace {

constexpr int kWarningRow = 13;
constexpr int kCreatingRow = 12;

// One archiver run as its outcome is judged.
struct ArchiveRun {
  std::string archiver;
  std::string archive;  // host path
  bool archive_existed = false;
  bool through_interpreter = false;
  std::string interpreter;
  ChildEnd end;
};

// Finds the archiver for the allfiles step; false (with the warning shown)
// when it is not there.
bool FindAndProbeArchiver(ArchiveContext& context, ArchiveState& state, RunSection& section) {
  const std::string path_value = context.environment->Get("PATH").value_or("");
  const std::string requested = section.archiver;
  std::string found = FindArchiver(*context.files, section.archiver, path_value);
  if (!found.empty()) section.archiver = found;
  state.archiver_found = ProbeFile(*context.files, *context.io, section.archiver);
  if (state.archiver_found) return true;
  const std::string warning =
      "Requested archiver " + section.archiver + " not found! Can't compress allfileslist!";
  context.screen->Beep(100, 1000, 1000);
  context.screen->FastWrite(1, kWarningRow, 7, warning);
  context.clock->Delay(1000);
  state.warnings.push_back(
      ProblemLine(warning, WhereArchiverWasSought(*context.files, requested, path_value)));
  return false;
}

// What the problem report tells of a failed archiver: the text the screen
// and the log show, and the host path of the program that failed.
struct RunProblem {
  std::string text;
  std::string host;
};

// A child that could not run, or was killed, leaves the list unpacked; the
// sysop must hear of it.
RunProblem RunFailure(ArchiveContext& context, int result, const std::string& archiver) {
  const SwapRunner& runner = *context.runner;
  FileSystem& files = *context.files;
  const std::string where = " in the current directory";
  if (result == kRunNoSwapTarget) {
    return {"Cannot run " + archiver + ": cannot create " + kSwapFileName + where + " nor in " +
                runner.TemporaryDirectory(),
            context.environment->CurrentDirectory()};
  }
  // A start that failed leaves its code in last_end; a swap out that
  // failed never got that far.
  if (result == kRunSwapOutFailed && runner.last_end().kind == ChildEnd::Kind::kNotStarted &&
      runner.last_end().value == 0) {
    return {"Cannot run " + archiver + ": the swap file " + runner.swap_file_name() +
                " cannot be written",
            context.environment->CurrentDirectory()};
  }
  if (result != 0) {
    // With COMSPEC set the archiver is started through its program, so a
    // COMSPEC that names no program must be named, not the archiver.
    std::optional<std::string> comspec = context.environment->Get("COMSPEC");
    std::string reason(ErrorText(result));
    if (comspec && !comspec->empty()) {
      return {"Cannot run the COMSPEC program " + *comspec + " for " + archiver + ": " + reason,
              HostPlace(files, *comspec)};
    }
    return {"Cannot run " + archiver + ": " + reason, HostPlace(files, archiver)};
  }
  if (runner.last_end().kind == ChildEnd::Kind::kKilled) {
    return {archiver + " was ended by signal " + std::to_string(runner.last_end().value),
            HostPlace(files, archiver)};
  }
  return {};
}

FileIdentity IdentityOf(FileSystem& files, const std::string& name) {
  FileIdentity identity;
  files.Identify(name, &identity);
  return identity;
}

// Whether the archiver left an archive of its own making: a plain file now,
// and not the one that stood at the name before it ran (last week's archive
// is no archive of this run).
bool ArchiveWritten(const FileIdentity& before, const FileIdentity& after) {
  if (after.kind != FileIdentity::Kind::kRegular) return false;
  if (before.kind != FileIdentity::Kind::kRegular) return true;
  if (before.inode == 0 && before.modified_ns == 0) return true;  // the host cannot tell
  return before.device != after.device || before.inode != after.inode ||
         before.size != after.size || before.modified_ns != after.modified_ns;
}

// What the archiver left, when it ran to its end. Through a command
// interpreter the exit status is the interpreter's, so only the archive
// tells; run directly, a non-zero status is a failure of its own.
std::string ArchiverOutcome(const ArchiveRun& run, bool written) {
  const ChildEnd& end = run.end;
  const bool status_counts = !run.through_interpreter && end.kind == ChildEnd::Kind::kExited;
  if (written && (!status_counts || end.value == 0)) return "";
  std::string text = run.archiver;
  if (run.through_interpreter) text += " (run by " + run.interpreter + ")";
  else if (status_counts) text += " ended with exit status " + std::to_string(end.value);
  if (written) return text + "; " + run.archive + " may be incomplete";
  text += status_counts ? " and " : " ";
  if (run.archive_existed) return text + "did not write the archive " + run.archive;
  return text + "made no archive " + run.archive;
}

// An archive name that stands for a device, FIFO or directory is never
// handed to the archiver: it would block on a FIFO for ever or write into
// a device. Returns why the name is refused, or "".
std::string RefusedKind(const FileIdentity& identity) {
  switch (identity.kind) {
    case FileIdentity::Kind::kOther:
      return "it is a device, FIFO or socket";
    case FileIdentity::Kind::kDirectory:
      return "it is a directory";
    default:
      return "";
  }
}

// `host` is the host detail the problem report adds (see ProblemLine).
void ShowWarning(ArchiveContext& context, ArchiveState& state, const std::string& text,
                 const std::string& host = "") {
  context.screen->FastWrite(1, kWarningRow, 7, std::string(80, ' '));
  context.screen->FastWrite(1, kWarningRow, 7, text);
  context.log->WriteLogLine('!', "FELM " + text);
  state.warnings.push_back(ProblemLine(text, host));
}

void RunArchiver(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                 const std::string& list_name, const std::string& archive_name) {
  state.archive_made = false;
  const FileIdentity before = IdentityOf(*context.files, archive_name);
  if (std::string why = RefusedKind(before); !why.empty()) {
    return ShowWarning(context, state, "Cannot create " + archive_name + ": " + why);
  }
  ChildRequest request = ArchiverRequest(*context.files, section.archiver,
                                         section.archive_method_move, archive_name, list_name);
  // A signal noted since the lists were finished ends the run before the
  // archiver starts.
  context.stops->CheckInterrupt();
  // The child may write to the terminal: ours goes out first, and the
  // terminal is handed over as it was found.
  context.screen->Restore();
  int result = context.runner->RunChild(request, nullptr, kSwapFileName);
  context.screen->HideCursor();
  // A signal that came while the child ran was passed on to it; the run
  // ends now that the child has.
  context.stops->CheckInterrupt();
  const FileIdentity after = IdentityOf(*context.files, archive_name);
  state.archive_made = ArchiveWritten(before, after);
  RunProblem failure = RunFailure(context, result, section.archiver);
  if (failure.text.empty()) {
    ArchiveRun run;
    run.archiver = section.archiver;
    run.archive = context.files->HostPath(archive_name);
    run.archive_existed = before.kind == FileIdentity::Kind::kRegular;
    run.interpreter = context.environment->Get("COMSPEC").value_or("");
    run.through_interpreter = request.use_interpreter && !run.interpreter.empty();
    run.end = context.runner->last_end();
    failure.text = ArchiverOutcome(run, state.archive_made);
  }
  if (failure.text.empty()) return;
  // With the move method the archiver was to take the list; it did not.
  if (!state.archive_made && section.archive_method_move)
    failure.text += "; " + list_name + " stays unpacked where it is";
  ShowWarning(context, state, failure.text, failure.host);
}

}  // namespace

std::string RefusedArchiveName(FileSystem& files, const std::string& archive_name) {
  return RefusedKind(IdentityOf(files, archive_name));
}

void CompressList(ArchiveContext& context, ArchiveState& state, RunSection& section,
                  ListKind kind) {
  if (IsDiskAlmostFull(DiskFreeBytes(*context.files))) context.stops->DiskFull();
  const bool allfiles = kind == ListKind::kAllfiles;
  state.archive_made = false;
  if (allfiles && !FindAndProbeArchiver(context, state, section)) return;
  const std::string& list_name = allfiles ? section.output_allfiles : section.output_newfiles;
  state.extension = ArchiveExtension(section.archiver, state.extension);
  const std::string archive_name = ArchiveName(list_name, state.extension);
  context.screen->FastWrite(1, kCreatingRow, 7, std::string(allfiles ? 77 : 54, ' '));
  context.screen->FastWrite(1, kCreatingRow, 7, "Creating : " + archive_name);
  RunArchiver(context, state, section, list_name, archive_name);
}

}  // namespace felm
