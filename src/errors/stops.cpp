#include "errors/stops.h"

#include <cstdlib>

#include "errors/error_texts.h"
#include "support/text.h"

namespace felm {

namespace {
// The tone sequence the stops sound before their message.
void StopTone(Screen& screen) { screen.Beep(100, 3000, 1000); }
}  // namespace

Stops::Stops(Screen* screen, Terminator* terminator, ActivityLog* log)
    : screen_(screen), terminator_(terminator), log_(log) {}

void Stops::End(ExitCode code) {
  if (cleanup_) {
    auto cleanup = std::move(cleanup_);
    cleanup_ = nullptr;
    cleanup();
  }
  screen_->ShowCursor();
  terminator_->Exit(code);
  std::abort();  // a terminator always ends the program
}

void Stops::ConfigRaMissing(const std::string& config_ra_path) {
  StopTone(*screen_);
  screen_->WriteLine("");
  screen_->WriteLine(config_ra_path +
                     " not found! Did you set the environmentvariable RA to the");
  screen_->WriteLine("correct directory?");
  screen_->WriteLine("Please correct the problem. Exiting!");
  End(kExitConfigRaMissing);
}

void Stops::ConfigRaWrongVersion() {
  StopTone(*screen_);
  screen_->WriteLine("");
  screen_->WriteLine("CONFIG.RA contains the wrong versionID (probably one of version 1.x)");
  screen_->WriteLine("so FELM can't run. Please upgrade to RA 2.0x or use some other");
  screen_->WriteLine("all/new-files-generator. ;-) ");
  screen_->WriteLine("");
  screen_->WriteLine("Exiting!");
  End(kExitConfigRaVersion);
}

void Stops::ConfigFileMissing(const std::string& name_before_search) {
  StopTone(*screen_);
  screen_->SetTextColour(12);
  screen_->WriteLine("");
  screen_->WriteLine(name_before_search +
                     " not found in current directory or somewhere in your path!");
  screen_->WriteLine("Please correct the problem. Exiting!");
  if (log_->on()) {
    log_->WriteLogLine('!', "FELM Configfile " + name_before_search + " not found!");
    log_->WriteLogLine('!', "FELM Finished with errors!");
    log_->Close();
  }
  End(kExitConfigFileMissing);
}

void Stops::FilesRaMissing(const std::string& board_directory) {
  StopTone(*screen_);
  screen_->GotoXY(1, 9);
  screen_->WriteLine(board_directory + "FILES.RA not found in " + board_directory +
                     "!           ");
  screen_->WriteLine("So I can't run FELM." + std::string(41, ' '));
  End(kExitFilesRaMissing);
}

void Stops::FileBaseLocate(std::string_view message) {
  screen_->WriteLine(message);
  End(kExitFileBaseLocate);
}

void Stops::FileBaseCheck(std::string_view message) {
  screen_->WriteLine(message);
  End(kExitFileBaseCheck);
}

void Stops::DiskFull() {
  screen_->WriteLine("");
  screen_->Beep(100, 3000, 1000);
  screen_->WriteLine("The disk is almost full (less than 32 KB free). Exiting!");
  End(kExitDiskFull);
}

void Stops::IoFailure(IoStatus& io, const std::string& file_name) {
  int code = io.Take();
  screen_->WriteLine("");
  screen_->WriteLine("Error (" + NumberText(code) + "), " +
                     std::string(ErrorText(static_cast<unsigned>(code))));
  if (!file_name.empty()) screen_->WriteLine(file_name);
  End(kExitIoFailure);
}

void Stops::IoCheck(IoStatus& io, const std::string& file_name) {
  if (!io.ok()) IoFailure(io, file_name);
}

}  // namespace felm
