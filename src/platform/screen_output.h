#ifndef FELM_PLATFORM_SCREEN_OUTPUT_H_
#define FELM_PLATFORM_SCREEN_OUTPUT_H_

#include <string>
#include <string_view>

namespace felm {

// Buffered output of a screen to a file descriptor, written in large
// pieces. A failing write drops the output: a screen has nowhere to report
// to, and the run must not stop because its terminal went away.
class ScreenOutput {
 public:
  // Does not take ownership of `fd`.
  explicit ScreenOutput(int fd) : fd_(fd) {}
  ~ScreenOutput() { Flush(); }
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  void Append(std::string_view text);
  // The buffer, for conversions that append in place.
  std::string* buffer() { return &buffer_; }
  // Writes out the buffer when it has grown large.
  void FlushIfFull();
  void Flush();

 private:
  int fd_;
  std::string buffer_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_SCREEN_OUTPUT_H_
