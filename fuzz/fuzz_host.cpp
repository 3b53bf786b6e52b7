/*
 * Installs a handler that turns run-time errors into C++ exceptions.
 */
#include "fuzz_host.h"

#include "support/run_time_error.h"

namespace felm::fuzz {
namespace {
// Only the code reaches the catch; the pointer is dropped.
[[noreturn]] void ThrowRunTimeError(int code, const void*) { throw ProgramEnd{code}; }
}  // namespace

void CatchRunTimeErrors() { SetRunTimeErrorHandler(ThrowRunTimeError); }

}  // namespace felm::fuzz
