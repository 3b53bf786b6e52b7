// felm: builds the real host and hands it to the run driver.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/arguments.h"
#include "driver/felm_run.h"
#include "errors/exit_report.h"
#include "platform/error_output.h"
#include "platform/posix_child_processes.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"
#include "platform/process_terminator.h"
#include "platform/console_screen.h"
#include "platform/system_clock.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  switch (felm::ParseArguments(arguments)) {
    case felm::Invocation::kHelp:
      std::fputs(felm::HelpText().c_str(), stdout);
      return 0;
    case felm::Invocation::kVersion:
      std::fputs(felm::VersionText().c_str(), stdout);
      return 0;
    case felm::Invocation::kUsageError:
      std::fprintf(stderr, "%s\n", felm::UsageLine().c_str());
      return 2;
    case felm::Invocation::kRun:
      break;
  }
  // A closed output pipe (cron mail) must not end the run half way.
  std::signal(SIGPIPE, SIG_IGN);
  felm::PosixEnvironment environment;
  felm::PosixFileSystem files(&environment);
  felm::SystemClock clock;
  felm::PosixChildProcesses children;
  felm::TerminalErrorOutput standard_error;
  std::unique_ptr<felm::Screen> screen = felm::MakeConsoleScreen();
  felm::ProcessTerminator terminator(screen.get());
  felm::InstallExitReport(screen.get(), &terminator);

  felm::Host host;
  host.files = &files;
  host.environment = &environment;
  host.clock = &clock;
  host.screen = screen.get();
  host.terminator = &terminator;
  host.children = &children;
  host.standard_error = &standard_error;
  int code = felm::RunFelm(host);
  screen->Restore();
  return code;
}
