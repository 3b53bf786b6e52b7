#include "driver/check_run.h"

#include <cstdlib>

#include "driver/check_steps.h"
#include "driver/run_state.h"
#include "driver/section_loop.h"
#include "driver/startup.h"
#include "errors/exit_codes.h"
#include "platform/console_screen.h"
#include "platform/read_only_file_system.h"
#include "radata/files_ra.h"
#include "support/probe.h"

namespace felm {
namespace {

// A stop ends the check as it would end the run, after the report's last
// line.
class CheckTerminator : public Terminator {
 public:
  CheckTerminator(Terminator* target, CheckReport* report) : target_(target), report_(report) {}
  [[noreturn]] void Exit(int exit_code) override {
    report_->Result(exit_code);
    target_->Exit(exit_code);
    std::abort();  // a terminator always ends the program
  }

 private:
  Terminator* target_;
  CheckReport* report_;
};

void ReportBoard(RunState& run, CheckReport& report) {
  FileSystem& files = *run.host.files;
  report.Head("Board", files.HostPath(run.config_ra_path));
  report.Head("FILES.RA", files.HostPath(FilesRaPath(run.board_directory)));
  const std::string& base = run.lists.file_base_directory;
  report.Head("File base", base.empty() ? "the current directory" : files.HostPath(base));
  const std::string log = run.config.system_log_path();
  if (log.empty()) {
    report.Head("Activity log", "none named in CONFIG.RA");
  } else if (ProbeFile(files, run.io, log)) {
    report.Head("Activity log", files.HostPath(log) + " (a run appends to it)");
  } else {
    report.Head("Activity log", files.HostPath(log) + " does not exist: a run logs nothing");
  }
  report.Head("Configuration", files.HostPath(run.config_file_name));
}

}  // namespace

int CheckFelm(const Host& host, const RunOptions& options, const CheckReport::LineSink& sink) {
  ReadOnlyFileSystem read_only(host.files);
  QuietScreen no_screen;
  CheckReport report(sink, host.problems);
  CheckTerminator terminator(host.terminator, &report);
  Host checked = host;
  checked.files = &read_only;
  checked.screen = &no_screen;
  checked.problems = &report;
  checked.terminator = &terminator;

  CheckState state(&report);
  RunState run(checked);
  run.options = options;
  run.check = &state;
  StartUp(run);
  ReportBoard(run, report);
  RunSections(run);
  if (!state.unlisted.empty()) {
    report.BeginClosing("After the last section");
    CheckUnlistedFiles(run);
  }
  run.config_file.Close();
  run.io.Take();
  // A step that tried to write is a fault of this program, not of the
  // board: it is told, and the check does not pass.
  for (const std::string& refusal : read_only.refusals())
    run.stops.Warning("Bug: the check tried to " + refusal + "; refused, nothing was written");
  int code = run.warnings || run.stops.warned() ? kExitWarnings : kExitOk;
  report.Result(code);
  return code;
}

}  // namespace felm
