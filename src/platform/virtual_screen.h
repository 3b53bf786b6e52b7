#ifndef FELM_PLATFORM_VIRTUAL_SCREEN_H_
#define FELM_PLATFORM_VIRTUAL_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace felm {

// An 80x25 screen in memory, for tests. It keeps the cells (character and
// attribute) as the PC screen would show them, and beside them a transcript
// of everything written to the console, so that tests can check both the
// fixed progress rows and the messages in order. Columns and rows count
// from 1; a blank cell is a space in attribute 0x07.
class VirtualScreen : public Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  VirtualScreen();

  void FastWrite(int column, int row, uint8_t attribute, std::string_view text) override;
  // Writes at the cursor, wrapping at column 80 and scrolling at row 25.
  void Write(std::string_view text) override;
  void SetTextColour(uint8_t attribute) override { colour_ = attribute; }
  void GotoXY(int column, int row) override;
  void Clear() override;
  void HideCursor() override { cursor_visible_ = false; }
  void ShowCursor() override { cursor_visible_ = true; }
  void Beep(int count, int loop_length, int frequency) override;
  void Restore() override { restored_ = true; }

  // The 80 characters of a row; empty for a row off the screen.
  std::string Row(int row) const;
  // The row without its trailing blanks.
  std::string RowText(int row) const;
  // 0 for a cell off the screen.
  uint8_t Attribute(int column, int row) const;
  // All console text as written, "\n" ending lines.
  const std::string& console() const { return console_; }
  // The console text in pieces with the colour it was written in;
  // consecutive writes in one colour are joined.
  const std::vector<std::pair<uint8_t, std::string>>& console_colours() const {
    return console_colours_;
  }
  // The number of Beep calls that sounded (count of at least 1).
  int beeps() const { return beeps_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  uint8_t text_colour() const { return colour_; }
  bool restored() const { return restored_; }

 private:
  struct Cell {
    char character = ' ';
    uint8_t attribute = 0x07;
  };
  using Line = std::array<Cell, kColumns>;

  void PutAtCursor(char c);
  void NewLine();

  std::array<Line, kRows> cells_{};
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  uint8_t colour_ = 0x07;
  bool cursor_visible_ = true;
  bool restored_ = false;
  int beeps_ = 0;
  std::string console_;
  std::vector<std::pair<uint8_t, std::string>> console_colours_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_VIRTUAL_SCREEN_H_
