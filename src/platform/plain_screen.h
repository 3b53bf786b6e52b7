#ifndef FELM_PLATFORM_PLAIN_SCREEN_H_
#define FELM_PLATFORM_PLAIN_SCREEN_H_

#include <cstdint>
#include <string_view>

#include "platform/screen.h"
#include "platform/screen_output.h"

namespace felm {

// The screen when the output is not a terminal (a cron job, a pipe): plain
// UTF-8 lines without control sequences. Every FastWrite text that is not
// blank becomes a line of its own (trailing blanks cut); console text goes
// out as written. Colours, cursor moves, clearing and beeps do nothing.
class PlainScreen : public Screen {
 public:
  // Writes to `fd`, which it does not own.
  explicit PlainScreen(int fd) : out_(fd) {}
  ~PlainScreen() override { out_.Flush(); }

  void FastWrite(int column, int row, uint8_t attribute, std::string_view text) override;
  void Write(std::string_view text) override;
  void SetTextColour(uint8_t) override {}
  void GotoXY(int, int) override {}
  void Clear() override {}
  void HideCursor() override {}
  void ShowCursor() override {}
  void Beep(int, int, int) override {}
  void Restore() override { out_.Flush(); }

 private:
  ScreenOutput out_;
  // False while a console line is open, so that a FastWrite line does not
  // run into it.
  bool at_line_start_ = true;
};

}  // namespace felm

#endif  // FELM_PLATFORM_PLAIN_SCREEN_H_
