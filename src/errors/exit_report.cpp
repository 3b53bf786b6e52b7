#include "errors/exit_report.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "errors/code_address.h"
#include "errors/crash_signals.h"
#include "errors/report_text.h"
#include "support/run_time_error.h"

// Restoring the video mode of the start is a matter of the DOS screen; the
// host terminal is given back by the terminator's Restore.
namespace felm {
namespace {

constexpr int kHeapOverflow = 203;
constexpr int kGeneralProtectionFault = 216;
// Given back when memory runs out, so that the report itself can still be
// written.
constexpr size_t kReserveSize = 64 * 1024;

Screen* report_screen = nullptr;
Terminator* report_terminator = nullptr;
void* reserve = nullptr;

class LinesSink : public ReportSink {
 public:
  explicit LinesSink(std::vector<std::string>* lines) : lines_(lines) {}
  void Put(std::string_view text) override { current_.append(text); }
  void EndLine() override {
    lines_->push_back(current_);
    current_.clear();
  }

 private:
  std::vector<std::string>* lines_;
  std::string current_;
};

[[noreturn]] void EndWithRunTimeError(int code, const void* where) {
  if (!EnterReport()) _exit(code);  // the report itself failed
  const std::optional<uint32_t> address = CodeOffset(where);
  // Cron reads only the standard error, and --quiet or a discarded standard
  // output would leave the report unread: after the screen's text, as the
  // stops do, the report's line goes there too.
  DescriptorSink problems(STDERR_FILENO);
  if (report_screen == nullptr || report_terminator == nullptr) {
    DescriptorSink out(STDOUT_FILENO);
    WriteReport(code, address, out);
    WriteReportLine(code, address, problems);
    _exit(code);
  }
  for (const std::string& line : ExitReportLines(code, address)) report_screen->WriteLine(line);
  WriteReportLine(code, address, problems);
  // The terminator of the tests returns to the test by unwinding; later
  // reports must not take this one for a failure inside a report.
  LeaveReport();
  report_terminator->Exit(code);
  _exit(code);  // not reached: a terminator never returns
}

void OnOutOfMemory() {
  std::free(reserve);
  reserve = nullptr;
  // Past the frames of the search and of this handler comes the allocator;
  // the first frame back in the program's code asked for the memory.
  EndWithRunTimeError(kHeapOverflow, FirstProgramCaller(2));
}

// An exception nobody catches (the program's own logic uses none) ends
// through the report instead of std::abort: std::bad_alloc from the library
// as running out of memory, anything else as a general failure.
[[noreturn]] void OnTerminate() {
  int code = kGeneralProtectionFault;
  try {
    if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    std::free(reserve);
    reserve = nullptr;
    code = kHeapOverflow;
  } catch (...) {
  }
  EndWithRunTimeError(code, nullptr);
}

}  // namespace

std::vector<std::string> ExitReportLines(int exit_code, std::optional<uint32_t> address) {
  std::vector<std::string> lines;
  LinesSink sink(&lines);
  WriteReport(exit_code, address, sink);
  return lines;
}

void InstallExitReport(Screen* screen, Terminator* terminator) {
  report_screen = screen;
  report_terminator = terminator;
  if (reserve == nullptr) reserve = std::malloc(kReserveSize);
  std::set_new_handler(&OnOutOfMemory);
  std::set_terminate(&OnTerminate);
  SetRunTimeErrorHandler(&EndWithRunTimeError);
  InstallCrashSignals();
}

__attribute__((noinline)) void RunTimeError(int code) {
  EndWithRunTimeError(code, CallSite(__builtin_return_address(0)));
}

}  // namespace felm
