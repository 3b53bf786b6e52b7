/*
 * Ends the run when it cannot go on, telling the screen, the problem report and in some cases the
 * log why. Most stops first ask StopOnResourceFailure, which may end the run with a different
 * cause, then write their texts and finish in End. End runs the registered cleanup before the
 * terminator. Warning is the milder way: it reports, sets warned_ and returns.
 */
#include "errors/stops.h"

#include <cstdlib>
#include <optional>

#include "errors/error_texts.h"
#include "errors/host_place.h"
#include "platform/resource_failure.h"
#include "platform/stop_signals.h"
#include "support/text.h"

namespace felm {

namespace {
// The tone sequence the stops sound before their message.
void StopTone(Screen& screen) { screen.Beep(100, 3000, 1000); }
}  // namespace

// Only the pointers are kept, so the objects must outlive this one. problems_ and files_ are
// tested for null before use; the screen, the terminator and the log are not.
Stops::Stops(Screen* screen, Terminator* terminator, ActivityLog* log, ProblemReport* problems,
             FileSystem* files)
    : screen_(screen), terminator_(terminator), log_(log), problems_(problems), files_(files) {}

void Stops::Report(std::string_view text, std::string_view detail) {
  std::string line = ProblemLine(text, detail);
  if (problems_ != nullptr && !line.empty()) problems_->Report(line);
}

void Stops::Warning(std::string_view text, std::string_view detail) {
  // This call may not return: a noted resource failure turns the warning into a stop.
  StopOnResourceFailure();
  Report(text, detail);
  warned_ = true;
}

std::string Stops::HostProblem(FileSystem& files, const std::string& name, int code) {
  // The qualifier picks the free function; without it the name would find this member and call
  // itself without end.
  return felm::HostProblem(files, name, code);
}

void Stops::Interrupted(int signal_number, std::string_view signal_name) {
  std::string text = "Ended by signal " + NumberText(signal_number) + " (" +
                     std::string(signal_name) + "); unfinished lists removed";
  screen_->WriteLine("");
  screen_->WriteLine(text);
  Report(text);
  log_->WriteLogLine('!', "FELM Ended by " + std::string(signal_name));
  // Signal 15 gives 143. The sum is not one of the enumerators, but the enum has int as its fixed
  // underlying type, so the value is kept.
  End(static_cast<ExitCode>(128 + signal_number));
}

void Stops::CheckInterrupt() {
  int signal_number = PendingStopSignal();
  if (signal_number == 0) return;
  // Cleared before the stop begins, so that a CheckInterrupt reached from the cleanup does not
  // start it again.
  ClearPendingStopSignal();
  Interrupted(signal_number, StopSignalName(signal_number));
}

void Stops::AnotherRun(const std::string& lock_name) {
  std::string text = "Another FELM run holds this board (" + lock_name + "). Exiting!";
  screen_->WriteLine("");
  screen_->WriteLine(text);
  Report(text);
  End(kExitAnotherRun);
}

void Stops::End(ExitCode code) {
  if (cleanup_) {
    // The cleanup is moved out and the member emptied before the call, so a stop raised inside the
    // cleanup comes back here without running it a second time. The explicit null is needed
    // because a moved-from std::function has an unspecified state.
    auto cleanup = std::move(cleanup_);
    cleanup_ = nullptr;
    cleanup();
  }
  screen_->ShowCursor();
  terminator_->Exit(code);
  std::abort();  // a terminator always ends the program
}

void Stops::ConfigRaMissing(const std::string& config_ra_path, const std::string& detail) {
  StopOnResourceFailure();
  StopTone(*screen_);
  screen_->WriteLine("");
  screen_->WriteLine(config_ra_path +
                     " not found! Did you set the environmentvariable RA to the");
  screen_->WriteLine("correct directory?");
  screen_->WriteLine("Please correct the problem. Exiting!");
  Report(config_ra_path +
             " not found! Did you set the environmentvariable RA to the correct directory?",
         detail);
  End(kExitConfigRaMissing);
}

void Stops::ConfigRaWrongVersion(const std::string& detail) {
  StopOnResourceFailure();
  StopTone(*screen_);
  screen_->WriteLine("");
  screen_->WriteLine("CONFIG.RA contains the wrong versionID (probably one of version 1.x)");
  screen_->WriteLine("so FELM can't run. Please upgrade to RA 2.0x or use some other");
  screen_->WriteLine("all/new-files-generator. ;-) ");
  screen_->WriteLine("");
  screen_->WriteLine("Exiting!");
  Report("CONFIG.RA contains the wrong versionID (probably one of version 1.x) so FELM can't run",
         detail);
  End(kExitConfigRaVersion);
}

void Stops::ConfigFileMissing(const std::string& name_before_search, const std::string& detail,
                              bool searched) {
  StopOnResourceFailure();
  std::string text =
      name_before_search +
      (searched ? " not found in current directory or somewhere in your path!" : " not found!");
  StopTone(*screen_);
  screen_->SetTextColour(12);
  screen_->WriteLine("");
  screen_->WriteLine(text);
  screen_->WriteLine("Please correct the problem. Exiting!");
  Report(text, detail);
  // The log is closed here because End does not do it.
  if (log_->on()) {
    log_->WriteLogLine('!', "FELM Configfile " + name_before_search + " not found!");
    log_->WriteLogLine('!', "FELM Finished with errors!");
    log_->Close();
  }
  End(kExitConfigFileMissing);
}

// The directory must end with its separator, since FILES.RA is appended to it directly.
void Stops::FilesRaMissing(const std::string& board_directory, const std::string& detail) {
  StopOnResourceFailure();
  StopTone(*screen_);
  // The text goes to a fixed place on the screen, where the trailing blanks can cover what stood
  // there before.
  screen_->GotoXY(1, 9);
  screen_->WriteLine(board_directory + "FILES.RA not found in " + board_directory +
                     "!           ");
  screen_->WriteLine("So I can't run FELM." + std::string(41, ' '));
  Report(board_directory + "FILES.RA not found in " + board_directory + "! So I can't run FELM.",
         detail);
  End(kExitFilesRaMissing);
}

void Stops::FileBaseLocate(std::string_view message, const std::string& name) {
  StopOnResourceFailure();
  screen_->WriteLine(message);
  // An empty name means that no file is involved, so no host path is looked up.
  Report(message, name.empty() ? std::string() : HostDetail(name));
  End(kExitFileBaseLocate);
}

void Stops::FileBaseCheck(std::string_view message, const std::string& name) {
  StopOnResourceFailure();
  screen_->WriteLine(message);
  Report(message, name.empty() ? std::string() : HostDetail(name));
  End(kExitFileBaseCheck);
}

void Stops::DiskFull() {
  StopOnResourceFailure();
  screen_->WriteLine("");
  screen_->Beep(100, 3000, 1000);
  screen_->WriteLine("The disk is almost full (less than 32 KB free). Exiting!");
  Report("The disk is almost full (less than 32 KB free). Exiting!");
  End(kExitDiskFull);
}

void Stops::DiskFull(std::string_view message) {
  StopOnResourceFailure();
  screen_->WriteLine("");
  screen_->Beep(100, 3000, 1000);
  screen_->WriteLine(message);
  Report(message);
  End(kExitDiskFull);
}

void Stops::StopOnResourceFailure() {
  std::optional<ResourceFailure> failure = NotedResourceFailure();
  if (!failure) return;
  // With the note cleared, IoFailure finds none and goes straight to reporting the code and path
  // passed here.
  ClearResourceFailure();
  IoStatus io;
  io.Fail(failure->code);
  IoFailure(io, failure->path);
}

void Stops::IoFailure(IoStatus& io, const std::string& file_name) {
  // A failure for want of a resource came first and is the cause.
  if (std::optional<ResourceFailure> failure = NotedResourceFailure()) {
    ClearResourceFailure();
    // The pending code is taken out and replaced by the cause. The nested call finds no note any
    // more, reports the path of the cause instead of file_name and does not return.
    io.Take();
    io.Fail(failure->code);
    IoFailure(io, failure->path);
  }
  int code = io.Take();
  screen_->WriteLine("");
  // Code 2 gives "Error (2), File not found". The screen shows the file name on a line of its own,
  // while the problem report joins both into one line.
  std::string text =
      "Error (" + NumberText(code) + "), " + std::string(ErrorText(static_cast<unsigned>(code)));
  screen_->WriteLine(text);
  if (!file_name.empty()) screen_->WriteLine(file_name);
  if (file_name.empty()) {
    Report(text);
  } else {
    Report(text + ": " + file_name, HostDetail(file_name));
  }
  End(kExitIoFailure);
}

// Empty without a file system, which leaves the report with the DOS name alone.
std::string Stops::HostDetail(const std::string& name) {
  if (files_ == nullptr) return "";
  std::string drive = files_->UnmappedDrive(name);
  return drive.empty() ? files_->HostPath(name) : UnmappedDriveText(drive);
}

// Returns only when no error is pending, so the caller can go on without a test of its own.
void Stops::IoCheck(IoStatus& io, const std::string& file_name) {
  if (!io.ok()) IoFailure(io, file_name);
}

}  // namespace felm
