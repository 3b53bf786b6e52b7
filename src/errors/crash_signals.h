#ifndef FELM_ERRORS_CRASH_SIGNALS_H_
#define FELM_ERRORS_CRASH_SIGNALS_H_

namespace felm {

// Turns a crash into the run-time error report: SIGSEGV and SIGBUS end
// with 216, SIGFPE with 200. The report goes to the standard output with
// write(2), since nothing else is safe in a signal handler, and the program
// ends with _exit. The handlers run on a stack of their own, so that a
// stack overflow is reported too.
void InstallCrashSignals();

// Set while a report is being written: a second failure during it ends the
// program at once instead of starting another report.
bool EnterReport();
void LeaveReport();

}  // namespace felm

#endif  // FELM_ERRORS_CRASH_SIGNALS_H_
