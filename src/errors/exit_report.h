#ifndef FELM_ERRORS_EXIT_REPORT_H_
#define FELM_ERRORS_EXIT_REPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/terminator.h"

// The report printed when the program ends on a run-time error: a range
// check (201), running out of memory (203), a crash (216 for SIGSEGV and
// SIGBUS, 200 for SIGFPE). Every other end (exit code 0, the warnings code
// and the stops) prints nothing.
namespace felm {

// The report's lines for an exit code and an optional code address
// (an offset into the program's code).
std::vector<std::string> ExitReportLines(int exit_code, std::optional<uint32_t> address);

// Installs the handlers: the out-of-memory handler and the crash signals.
// The screen and terminator must outlive the run.
void InstallExitReport(Screen* screen, Terminator* terminator);

// Ends the program through the report with `code` as the exit code; the
// address line names the caller.
[[noreturn]] void RunTimeError(int code);

}  // namespace felm

#endif  // FELM_ERRORS_EXIT_REPORT_H_
