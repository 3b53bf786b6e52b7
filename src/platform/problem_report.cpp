/*
 * Report gathers prefixed lines in pending_, turned from CP437 into UTF-8, and Flush writes them
 * out together; the recording report joins its kept lines as text.
 */
#include "platform/problem_report.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

namespace felm {

StderrProblemReport::StderrProblemReport(int fd) : fd_(fd) {}

void StderrProblemReport::Report(std::string_view line) {
  pending_ += "felm: ";
  AppendCp437AsUtf8(line, &pending_);
  pending_ += '\n';
}

void StderrProblemReport::Flush() {
  size_t done = 0;
  while (done < pending_.size()) {
    // A write may take only part of the bytes, so the loop goes on from done.
    ssize_t n = write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

std::string RecordingProblemReport::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

}  // namespace felm
