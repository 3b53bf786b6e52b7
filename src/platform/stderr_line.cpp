#include "platform/stderr_line.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace felm {

void WriteStderrLine(std::string_view text) {
  std::string line = "felm: ";
  line.append(text);
  line += '\n';
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nothing else can be told about a closed stderr
    done += static_cast<size_t>(n);
  }
}

}  // namespace felm
