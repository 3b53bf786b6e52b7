#ifndef FELM_SUPPORT_RUN_TIME_ERROR_H_
#define FELM_SUPPORT_RUN_TIME_ERROR_H_

// The support routines sit below the error report, so they raise run-time
// errors (a range check in MonthNames) through this hook, which the exit
// report fills in when it is installed.
namespace felm {

// REQUIRES: the handler does not return. `where` is a code address of the
// failing place, or nullptr when there is none.
using RunTimeErrorHandler = void (*)(int code, const void* where);

void SetRunTimeErrorHandler(RunTimeErrorHandler handler);

// Ends the program with the run-time error `code`; the failing place is the
// caller. Without a handler it writes one short line to the standard error
// and exits with the code.
[[noreturn]] void RaiseRunTimeError(int code);

}  // namespace felm

#endif  // FELM_SUPPORT_RUN_TIME_ERROR_H_
