/*
 * Feeds the bytes of the running executable to a callback through one fixed 64 KiB buffer.
 */
#include "platform/program_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace felm {

bool ReadProgramImage(const std::function<void(const char* data, size_t size)>& piece) {
  int fd;
  do {
    fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  char buffer[64 * 1024];
  bool whole = false;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero marks the end of the file, a negative count an error; only the former counts as whole.
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    piece(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return whole;
}

}  // namespace felm
