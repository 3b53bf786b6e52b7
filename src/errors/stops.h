#ifndef FELM_ERRORS_STOPS_H_
#define FELM_ERRORS_STOPS_H_

#include <functional>
#include <string>
#include <string_view>

#include "errors/exit_codes.h"
#include "platform/io_status.h"
#include "platform/screen.h"
#include "platform/terminator.h"
#include "support/activity_log.h"

// The conditions that end the run at once, each with its console texts, its
// log lines and its own exit code. Every stop ends through End().
namespace felm {

class Stops {
 public:
  Stops(Screen* screen, Terminator* terminator, ActivityLog* log);

  // Work to do before a stop ends the program: the list writers register the
  // removal of their unfinished lists, so the previous lists stay in place.
  void SetCleanup(std::function<void()> cleanup) { cleanup_ = std::move(cleanup); }
  void ClearCleanup() { cleanup_ = nullptr; }

  [[noreturn]] void ConfigRaMissing(const std::string& config_ra_path);
  [[noreturn]] void ConfigRaWrongVersion();
  [[noreturn]] void ConfigFileMissing(const std::string& name_before_search);
  [[noreturn]] void FilesRaMissing(const std::string& board_directory);
  // "Cannot find <path>!", "Config size mismatch", "Remote Access version mismatch!"
  [[noreturn]] void FileBaseLocate(std::string_view message);
  // The CheckFileBase messages.
  [[noreturn]] void FileBaseCheck(std::string_view message);
  // "The disk is almost full (less than 32 KB free). Exiting!"
  [[noreturn]] void DiskFull();
  // "Error (<code>), <text>" and the file name when it has one.
  [[noreturn]] void IoFailure(IoStatus& io, const std::string& file_name);
  // Raises IoFailure when an I/O error is pending.
  void IoCheck(IoStatus& io, const std::string& file_name);

  // Runs the cleanup, shows the cursor and ends the program.
  [[noreturn]] void End(ExitCode code);

  Screen& screen() { return *screen_; }
  ActivityLog& log() { return *log_; }

 private:
  Screen* screen_;
  Terminator* terminator_;
  ActivityLog* log_;
  std::function<void()> cleanup_;
};

}  // namespace felm

#endif  // FELM_ERRORS_STOPS_H_
