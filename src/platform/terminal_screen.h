#ifndef FELM_PLATFORM_TERMINAL_SCREEN_H_
#define FELM_PLATFORM_TERMINAL_SCREEN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/screen_output.h"

namespace felm {

// The text screen on an ANSI terminal: the 80x25 screen is the top-left
// corner of the terminal, PC attributes become SGR colours, CP437 becomes
// UTF-8. FastWrite saves and restores the cursor (ESC 7 / ESC 8) so that the
// console goes on where it was; texts are cut at column 80. Every screen
// write reaches the terminal at once, so the progress shows as it happens.
class TerminalScreen : public Screen {
 public:
  // Writes to `fd`, which it does not own. Without `colours` (NO_COLOR)
  // no colour is ever selected.
  explicit TerminalScreen(int fd, bool colours = true);
  ~TerminalScreen() override;

  void FastWrite(int column, int row, uint8_t attribute, std::string_view text) override;
  void Write(std::string_view text) override;
  // The console colour as the PC screen kit takes it: the low four bits are
  // the foreground, a value above 15 adds the blink bit, the background
  // stays (28 is blinking light red on the current background).
  void SetTextColour(uint8_t colour) override;
  void GotoXY(int column, int row) override;
  void Clear() override;
  void HideCursor() override;
  void ShowCursor() override;
  // One BEL per call: the terminal cannot play tones.
  void Beep(int count, int loop_length, int frequency) override;
  // Resets the colours, shows the cursor and flushes.
  void Restore() override;

 private:
  void SelectColour(uint8_t attribute);
  void MoveTo(int column, int row);

  ScreenOutput out_;
  bool colours_;
  uint8_t colour_ = 0x07;
  // The attribute the terminal draws with now; -1 when not known (after
  // ESC 8, whose effect on colours differs between terminals).
  int terminal_colour_ = -1;
};

// The SGR sequence for a PC attribute: foreground 0-15 (8-15 bright),
// background 0-7, bit 0x80 blink.
std::string AnsiColour(uint8_t attribute);

}  // namespace felm

#endif  // FELM_PLATFORM_TERMINAL_SCREEN_H_
