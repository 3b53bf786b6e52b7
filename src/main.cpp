// felm: builds the real host and hands it to the run driver.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/arguments.h"
#include "driver/check_run.h"
#include "driver/felm_run.h"
#include "errors/exit_codes.h"
#include "errors/exit_report.h"
#include "platform/console_screen.h"
#include "platform/cp437.h"
#include "platform/error_output.h"
#include "platform/heap_settings.h"
#include "platform/posix_child_processes.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"
#include "platform/problem_report.h"
#include "platform/process_terminator.h"
#include "platform/stop_signals.h"
#include "platform/system_clock.h"
#include "platform/test_clock.h"
#include "platform/thread_budget.h"
#include "platform/usable_cores.h"

namespace {

// The check's report goes to the standard output in the locale's character
// set; --quiet leaves only the problems on the standard error.
felm::CheckReport::LineSink CheckLineSink(const felm::RunOptions& options) {
  if (options.quiet) return [](std::string_view) {};
  return [](std::string_view line) {
    std::string text = felm::Cp437ToUtf8(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
  };
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that even running out of memory while the
  // arguments are read ends with the report.
  felm::InstallExitReport(nullptr, nullptr);
  felm::KeepLargeBlocksApart();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  felm::ParsedArguments parsed = felm::ParseArguments(arguments);
  switch (parsed.invocation) {
    case felm::Invocation::kHelp:
      std::fputs(felm::HelpText().c_str(), stdout);
      return felm::kExitOk;
    case felm::Invocation::kVersion:
      std::fputs(felm::VersionText().c_str(), stdout);
      return felm::kExitOk;
    case felm::Invocation::kUsageError:
      std::fprintf(stderr, "felm: %s\n%s\n", parsed.problem.c_str(), felm::UsageLine().c_str());
      return felm::kExitUsage;
    case felm::Invocation::kRun:
      break;
  }
  // The screen and the standard error speak the locale's character set;
  // the rest of the run keeps the "C" locale.
  if (setlocale(LC_CTYPE, "") != nullptr) {
    felm::SetOutputCharset(nl_langinfo(CODESET));
    setlocale(LC_CTYPE, "C");
  }
  // A closed output pipe (cron mail) must not end the run half way.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (RLIMIT_FSIZE) must fail the write with EFBIG, which
  // takes the normal failure path, instead of ending the run without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  felm::InstallStopSignals();
  felm::PosixEnvironment environment;
  // The run's threads, decided once for all its parts.
  const felm::ThreadBudget threads(felm::UsableCores());
  felm::PosixFileSystem files(&environment, threads);
  felm::SystemClock system_clock;
  // A test that dates its board from a fixed day fixes felm's day with it.
  std::optional<felm::FixedClock> test_clock;
  if (std::optional<std::string> now = environment.Get(felm::kTestNowVariable);
      now && !now->empty()) {
    felm::LocalDateTime fixed;
    if (!felm::ParseTestNow(*now, &fixed)) {
      std::fprintf(stderr, "felm: %s=%s is not a date (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS)\n",
                   felm::kTestNowVariable, now->c_str());
      return felm::kExitUsage;
    }
    test_clock.emplace(fixed);
  }
  felm::PosixChildProcesses children;
  felm::TerminalErrorOutput standard_error;
  felm::ConsoleChoice choice;
  // The check prints its report instead of the progress screen.
  choice.quiet = parsed.options.quiet || parsed.options.check;
  // NO_COLOR set to any non-empty value asks for no colour.
  choice.colours = environment.Get("NO_COLOR").value_or("").empty();
  std::unique_ptr<felm::Screen> screen = felm::MakeConsoleScreen(choice);
  felm::StderrProblemReport problems(STDERR_FILENO);
  felm::ProcessTerminator terminator(screen.get(), &problems);
  felm::InstallExitReport(screen.get(), &terminator);

  felm::Host host;
  host.files = &files;
  host.environment = &environment;
  host.clock = test_clock ? static_cast<felm::Clock*>(&*test_clock) : &system_clock;
  host.screen = screen.get();
  host.terminator = &terminator;
  host.children = &children;
  host.standard_error = &standard_error;
  host.problems = &problems;
  host.threads = threads;
  int code = parsed.options.check
                 ? felm::CheckFelm(host, parsed.options, CheckLineSink(parsed.options))
                 : felm::RunFelm(host, parsed.options);
  screen->Restore();
  problems.Flush();
  return code;
}
