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
  // Does not take ownership of `fd`. The newest output is the one a crash
  // report writes out first (WriteHeldScreenOutput).
  explicit ScreenOutput(int fd);
  ~ScreenOutput();
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  void Append(std::string_view text);
  // The buffer, for conversions that append in place.
  std::string* buffer() { return &buffer_; }
  // Writes out the buffer when it has grown large.
  void FlushIfFull();
  void Flush();
  // Writes the bytes held with write(2) alone, for the crash path, where
  // nothing else may run.
  void WriteHeldForCrash() const;

 private:
  int fd_;
  std::string buffer_;
};

// What the screen had not yet written when the program crashed, written
// out before the crash report so that the report follows the last
// progress. For the crash signal handler only.
void WriteHeldScreenOutput();

}  // namespace felm

#endif  // FELM_PLATFORM_SCREEN_OUTPUT_H_
