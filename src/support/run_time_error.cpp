#include "support/run_time_error.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace felm {
namespace {

std::atomic<RunTimeErrorHandler> handler{nullptr};

// Nothing is installed before start-up has got to the exit report; the
// program still ends with the error's number.
[[noreturn]] void FallBack(int code) {
  char line[32] = "Runtime error ";
  size_t length = 14;
  char digits[12];
  size_t count = 0;
  unsigned value = code < 0 ? 0u : static_cast<unsigned>(code);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) line[length++] = digits[--count];
  line[length++] = '\n';
  ssize_t ignored = write(STDERR_FILENO, line, length);
  (void)ignored;
  std::_Exit(code);
}

}  // namespace

void SetRunTimeErrorHandler(RunTimeErrorHandler new_handler) { handler.store(new_handler); }

__attribute__((noinline)) void RaiseRunTimeError(int code) {
  RunTimeErrorHandler current = handler.load();
  // One byte back from the return address lies inside the call itself; the
  // return address may already belong to the next function, since nothing
  // follows a call that does not return.
  const auto call = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - 1;
  if (current != nullptr) current(code, reinterpret_cast<const void*>(call));
  FallBack(code);
}

}  // namespace felm
