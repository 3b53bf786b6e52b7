#ifndef FELM_PLATFORM_ERROR_OUTPUT_H_
#define FELM_PLATFORM_ERROR_OUTPUT_H_

#include <string>
#include <string_view>

namespace felm {

// Standard error as the DOS handle 2: bytes written as they are.
class ErrorOutput {
 public:
  virtual ~ErrorOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Progress bytes for a person watching: written to standard error while it
// is a terminal, dropped otherwise, so that a nightly job's mail (which
// carries standard error) holds only what went wrong.
class TerminalErrorOutput : public ErrorOutput {
 public:
  void Write(std::string_view bytes) override;
};

// Keeps what was written, for tests.
class RecordingErrorOutput : public ErrorOutput {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_ERROR_OUTPUT_H_
