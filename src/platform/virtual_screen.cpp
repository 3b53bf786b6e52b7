/*
 * Models a text screen as a grid of character and attribute cells, filled by two paths. Direct
 * writes go to a given position and touch neither cursor nor transcript; console writes are first
 * logged whole, then fed character by character through the cursor. Positions count from 1 outside
 * and are reduced by one at each access to the grid, so they are checked before indexing.
 */
#include "platform/virtual_screen.h"

#include <algorithm>

namespace felm {
namespace {
bool OnScreen(int column, int row) {
  return column >= 1 && column <= VirtualScreen::kColumns && row >= 1 &&
         row <= VirtualScreen::kRows;
}
}  // namespace

VirtualScreen::VirtualScreen() = default;

void VirtualScreen::FastWrite(int column, int row, uint8_t attribute, std::string_view text) {
  if (!OnScreen(column, row)) return;
  // Texts are cut at the right edge rather than running into the next row.
  size_t room = static_cast<size_t>(kColumns - column + 1);
  text = text.substr(0, std::min(room, text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    cells_[row - 1][column - 1 + i] = Cell{text[i], attribute};
  }
}

void VirtualScreen::Write(std::string_view text) {
  if (text.empty()) return;
  console_.append(text);
  if (!console_colours_.empty() && console_colours_.back().first == colour_) {
    console_colours_.back().second.append(text);
  } else {
    console_colours_.emplace_back(colour_, std::string(text));
  }
  for (char c : text) {
    if (c == '\n') {
      NewLine();
    } else if (c == '\r') {
      cursor_column_ = 1;
    } else {
      PutAtCursor(c);
    }
  }
}

void VirtualScreen::PutAtCursor(char c) {
  cells_[cursor_row_ - 1][cursor_column_ - 1] = Cell{c, colour_};
  // The wrap comes at once, so a character in column 80 of row 25 already scrolls the screen, and
  // a '\n' right after a full row leaves an empty one.
  if (++cursor_column_ > kColumns) NewLine();
}

void VirtualScreen::NewLine() {
  cursor_column_ = 1;
  if (cursor_row_ < kRows) {
    ++cursor_row_;
    return;
  }
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  Line blank;
  // The new bottom row takes the current text colour, not 0x07.
  blank.fill(Cell{' ', colour_});
  cells_.back() = blank;
}

void VirtualScreen::GotoXY(int column, int row) {
  if (!OnScreen(column, row)) return;
  cursor_column_ = column;
  cursor_row_ = row;
}

void VirtualScreen::Clear() {
  for (Line& line : cells_) line.fill(Cell{' ', colour_});
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void VirtualScreen::Beep(int count, int /*loop_length*/, int /*frequency*/) {
  if (count >= 1) ++beeps_;
}

std::string VirtualScreen::Row(int row) const {
  if (row < 1 || row > kRows) return "";
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text.push_back(cell.character);
  return text;
}

std::string VirtualScreen::RowText(int row) const {
  std::string text = Row(row);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint8_t VirtualScreen::Attribute(int column, int row) const {
  if (!OnScreen(column, row)) return 0;
  return cells_[row - 1][column - 1].attribute;
}

}  // namespace felm
