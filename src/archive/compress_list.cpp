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
// sysop must hear of it (its own exit code is not looked at).
RunProblem RunFailure(ArchiveContext& context, int result, const std::string& archiver) {
  const SwapRunner& runner = *context.runner;
  FileSystem& files = *context.files;
  const std::string where = " in the current directory";
  if (result == kRunNoSwapTarget) {
    return {"Cannot run " + archiver + ": cannot create " + kSwapFileName + where,
            context.environment->CurrentDirectory()};
  }
  // A start that failed leaves its code in last_end; a swap out that
  // failed never got that far.
  if (result == kRunSwapOutFailed && runner.last_end().kind == ChildEnd::Kind::kNotStarted &&
      runner.last_end().value == 0) {
    return {"Cannot run " + archiver + ": the swap file " + kSwapFileName + " cannot be written",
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

void RunArchiver(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                 const std::string& list_name, const std::string& archive_name) {
  ChildRequest request = ArchiverRequest(*context.files, section.archiver,
                                         section.archive_method_move, archive_name, list_name);
  // The child may write to the terminal: ours goes out first, and the
  // terminal is handed over as it was found.
  context.screen->Restore();
  int result = context.runner->RunChild(request, nullptr, kSwapFileName);
  context.screen->HideCursor();
  RunProblem failure = RunFailure(context, result, section.archiver);
  if (failure.text.empty()) return;
  context.screen->FastWrite(1, kWarningRow, 7, std::string(80, ' '));
  context.screen->FastWrite(1, kWarningRow, 7, failure.text);
  context.log->WriteLogLine('!', "FELM " + failure.text);
  state.warnings.push_back(ProblemLine(failure.text, failure.host));
}

}  // namespace

void CompressList(ArchiveContext& context, ArchiveState& state, RunSection& section,
                  ListKind kind) {
  if (IsDiskAlmostFull(DiskFreeBytes(*context.files))) context.stops->DiskFull();
  const bool allfiles = kind == ListKind::kAllfiles;
  if (allfiles && !FindAndProbeArchiver(context, state, section)) return;
  const std::string& list_name = allfiles ? section.output_allfiles : section.output_newfiles;
  state.extension = ArchiveExtension(section.archiver, state.extension);
  const std::string archive_name = ArchiveName(list_name, state.extension);
  context.screen->FastWrite(1, kCreatingRow, 7, std::string(allfiles ? 77 : 54, ' '));
  context.screen->FastWrite(1, kCreatingRow, 7, "Creating : " + archive_name);
  RunArchiver(context, state, section, list_name, archive_name);
}

}  // namespace felm
