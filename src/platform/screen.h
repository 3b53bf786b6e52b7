#ifndef FELM_PLATFORM_SCREEN_H_
#define FELM_PLATFORM_SCREEN_H_

#include <cstdint>
#include <string_view>

namespace felm {

// The 80x25 text screen kit. Texts are CP437 bytes. Columns and rows count
// from 1. The console writes at the cursor with the current text colour;
// FastWrite places a text without moving the cursor.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void FastWrite(int column, int row, uint8_t attribute, std::string_view text) = 0;
  // Console output; "\n" ends a line (cursor to column 1 of the next row).
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
  virtual void SetTextColour(uint8_t attribute) = 0;
  virtual void GotoXY(int column, int row) = 0;
  virtual void Clear() = 0;
  virtual void HideCursor() = 0;
  virtual void ShowCursor() = 0;
  // `count` tones of `frequency` Hz, each as long as a counting loop of
  // `loop_length`; a count below 1 sounds nothing.
  virtual void Beep(int count, int loop_length, int frequency) = 0;
  // Flushes output and gives the terminal back as it was found.
  virtual void Restore() = 0;
};

}  // namespace felm

#endif  // FELM_PLATFORM_SCREEN_H_
