/*
 * Bytes gather in one string and go to the descriptor at 16384 bytes, on a flush or on
 * destruction. A file-wide pointer to the last constructed output lets a crash handler, which has
 * no object at hand, reach the bytes still held.
 */
#include "platform/screen_output.h"

#include <unistd.h>

#include <cerrno>

namespace felm {
namespace {
constexpr size_t kFlushSize = 16 * 1024;

const ScreenOutput* newest_output = nullptr;
}  // namespace

ScreenOutput::ScreenOutput(int fd) : fd_(fd) { newest_output = this; }

ScreenOutput::~ScreenOutput() {
  Flush();
  // Destroying an older output leaves the pointer to a newer one in place.
  if (newest_output == this) newest_output = nullptr;
}

void ScreenOutput::WriteHeldForCrash() const {
  const char* data = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = write(fd_, data, left);
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void WriteHeldScreenOutput() {
  if (newest_output != nullptr) newest_output->WriteHeldForCrash();
}

void ScreenOutput::Append(std::string_view text) {
  buffer_.append(text);
  FlushIfFull();
}

void ScreenOutput::FlushIfFull() {
  if (buffer_.size() >= kFlushSize) Flush();
}

void ScreenOutput::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    // An interrupted write is retried from `done`; other failures leave the loop and the rest is
    // dropped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

}  // namespace felm
