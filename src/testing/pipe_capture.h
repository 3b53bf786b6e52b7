#ifndef FELM_TESTING_PIPE_CAPTURE_H_
#define FELM_TESTING_PIPE_CAPTURE_H_

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace felm::testing {

// A pipe that collects what is written to fd(), for tests of output that
// goes to a file descriptor. Holds at most the pipe's capacity (64 KiB on
// Linux) between two calls of Take().
class PipeCapture {
 public:
  PipeCapture() {
    if (pipe(fds_) == 0) fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeCapture() {
    close(fds_[0]);
    close(fds_[1]);
  }
  PipeCapture(const PipeCapture&) = delete;
  PipeCapture& operator=(const PipeCapture&) = delete;

  int fd() const { return fds_[1]; }
  // Everything written since the last call.
  std::string Take() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace felm::testing

#endif  // FELM_TESTING_PIPE_CAPTURE_H_
