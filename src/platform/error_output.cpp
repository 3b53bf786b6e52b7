/*
 * Writes bytes to a terminal on standard error, retrying after interrupted or short writes and
 * silently dropping the rest on failure.
 */
#include "platform/error_output.h"

#include <unistd.h>

#include <cerrno>

namespace felm {

void TerminalErrorOutput::Write(std::string_view bytes) {
  if (!isatty(STDERR_FILENO)) return;
  while (!bytes.empty()) {
    ssize_t n = write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace felm
