#ifndef FELM_ERRORS_STOPS_H_
#define FELM_ERRORS_STOPS_H_

#include <functional>
#include <string>
#include <string_view>

#include "errors/exit_codes.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "platform/problem_report.h"
#include "platform/screen.h"
#include "platform/terminator.h"
#include "support/activity_log.h"

// The conditions that end the run at once, each with its console texts, its
// log lines and its own exit code. Every stop ends through End().
//
// Stops and warnings are also told on the problem report (the standard
// error), one line per problem: the console text and, where a host file is
// involved, its host path and the reason in parentheses (see ProblemLine),
// so that a nightly job's mail holds each problem once. Warnings that do
// not end the run go through Warning(), which also makes the run end with
// the warnings code.
namespace felm {

class Stops {
 public:
  // `problems` may be null: nothing is reported then. `files` may be null:
  // an I/O failure is then reported with its DOS name only.
  Stops(Screen* screen, Terminator* terminator, ActivityLog* log,
        ProblemReport* problems = nullptr, FileSystem* files = nullptr);

  // Work to do before a stop ends the program: the list writers register the
  // removal of their unfinished lists, so the previous lists stay in place.
  void SetCleanup(std::function<void()> cleanup) { cleanup_ = std::move(cleanup); }
  void ClearCleanup() { cleanup_ = nullptr; }

  // `detail` is the host side for the problem report (a host path and the
  // reason); empty for none.
  [[noreturn]] void ConfigRaMissing(const std::string& config_ra_path,
                                    const std::string& detail = "");
  [[noreturn]] void ConfigRaWrongVersion(const std::string& detail = "");
  // `searched` is false for a file named on the command line, which is
  // reported as "<name> not found!".
  [[noreturn]] void ConfigFileMissing(const std::string& name_before_search,
                                      const std::string& detail = "", bool searched = true);
  [[noreturn]] void FilesRaMissing(const std::string& board_directory,
                                   const std::string& detail = "");
  // Another run holds the board: nothing was touched.
  [[noreturn]] void AnotherRun(const std::string& lock_name);
  // "Cannot find <path>!", "Config size mismatch", "Remote Access version mismatch!"
  // `name` is the file the message is about, for the problem report's host
  // detail; empty for none.
  [[noreturn]] void FileBaseLocate(std::string_view message, const std::string& name = "");
  // The CheckFileBase messages; `name` as above.
  [[noreturn]] void FileBaseCheck(std::string_view message, const std::string& name = "");
  // "The disk is almost full (less than 32 KB free). Exiting!"
  [[noreturn]] void DiskFull();
  // The same exit for a disk too full for the compaction's new files; the
  // message says how much was needed.
  [[noreturn]] void DiskFull(std::string_view message);
  // "Error (<code>), <text>" and the file name when it has one; the problem
  // report adds the file's host path.
  [[noreturn]] void IoFailure(IoStatus& io, const std::string& file_name);
  // Raises IoFailure when an I/O error is pending.
  void IoCheck(IoStatus& io, const std::string& file_name);

  // Runs the cleanup, shows the cursor and ends the program.
  [[noreturn]] void End(ExitCode code);
  // Ends the program on a signal with 128 + its number: the cleanup
  // removes the unfinished lists, the log gets one "!" line.
  [[noreturn]] void Interrupted(int signal_number, std::string_view signal_name);
  // Ends the program through Interrupted when a stop signal has come.
  void CheckInterrupt();

  // A problem for the problem report only (the screen has its own texts):
  // one line, the text and the host detail (see ProblemLine).
  void Report(std::string_view text, std::string_view detail = "");
  // A problem that does not end the run: reported, and the run ends with
  // the warnings code.
  void Warning(std::string_view text, std::string_view detail = "");
  // Ends the program through the I/O failure stop when a host operation
  // failed for want of a resource (resource_failure.h): what looks like a
  // missing or unreadable file then is not one. Every other stop and every
  // warning asks this first.
  void StopOnResourceFailure();
  bool warned() const { return warned_; }

  // "<host path>: <reason>" for a failed operation on `name` (see
  // host_place.h).
  static std::string HostProblem(FileSystem& files, const std::string& name, int code);

  Screen& screen() { return *screen_; }
  ActivityLog& log() { return *log_; }

 private:
  Screen* screen_;
  Terminator* terminator_;
  ActivityLog* log_;
  // The host path of `name` for the problem report, or why there is none.
  std::string HostDetail(const std::string& name);

  ProblemReport* problems_;
  FileSystem* files_;
  std::function<void()> cleanup_;
  bool warned_ = false;
};

}  // namespace felm

#endif  // FELM_ERRORS_STOPS_H_
