/*
 * Screen calls become escape sequences and UTF-8 text appended to one buffered output, which the
 * writing calls flush before they return. Two colours are tracked: the console's, which
 * SetTextColour changes without output, and the one the terminal last received, which lets
 * SelectColour skip repeats.
 */
#include "platform/terminal_screen.h"

#include "platform/cp437.h"

namespace felm {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// ANSI colour numbers in PC colour order (blue, green, cyan, red, ...).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

}  // namespace

std::string AnsiColour(uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  // For 0x1E the foreground 14 is bright, giving 90 + 3 = 93, and the background 1 gives 40 + 4 =
  // 44.
  sgr += std::to_string((foreground >= 8 ? 90 : 30) + kAnsiOfPc[foreground & 0x07]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiOfPc[background]);
  if (attribute & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

TerminalScreen::TerminalScreen(int fd, bool colours) : out_(fd), colours_(colours) {}

void TerminalScreen::SetTextColour(uint8_t colour) {
  // From 0x07, the value 28 (0x1C) gives 0x0C plus the blink bit, 0x8C.
  colour_ = static_cast<uint8_t>((colour_ & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

TerminalScreen::~TerminalScreen() { out_.Flush(); }

void TerminalScreen::SelectColour(uint8_t attribute) {
  if (!colours_ || terminal_colour_ == attribute) return;
  out_.Append(AnsiColour(attribute));
  terminal_colour_ = attribute;
}

void TerminalScreen::MoveTo(int column, int row) {
  out_.Append("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TerminalScreen::FastWrite(int column, int row, uint8_t attribute, std::string_view text) {
  if (!OnScreen(column, row)) return;
  // At column 79 two characters remain. The cut comes before the conversion, while one byte is
  // still one column.
  text = text.substr(0, static_cast<size_t>(kColumns - column + 1));
  // The literal is split because "\x1b7" would read the 7 as another hex digit.
  out_.Append(
      "\x1b"
      "7");
  MoveTo(column, row);
  SelectColour(attribute);
  AppendCp437AsUtf8(text, out_.buffer());
  out_.Append(
      "\x1b"
      "8");
  terminal_colour_ = -1;
  out_.Flush();
}

void TerminalScreen::Write(std::string_view text) {
  SelectColour(colour_);
  size_t start = 0;
  // The loop runs one step past the end so that text after the last line end is written too.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    AppendCp437AsUtf8(text.substr(start, i - start), out_.buffer());
    if (i < text.size()) {
      // The carriage return is sent explicitly, so column 1 does not depend on the terminal's
      // newline translation.
      out_.Append(text[i] == '\n' ? "\r\n" : "\r");
    }
    start = i + 1;
  }
  // Console text shows at once, a line begun with "Moving   : " too.
  out_.Flush();
}

void TerminalScreen::GotoXY(int column, int row) {
  if (OnScreen(column, row)) MoveTo(column, row);
}

void TerminalScreen::Clear() {
  // The screen is cleared in the current colour, as the PC does.
  SelectColour(colour_);
  out_.Append("\x1b[2J\x1b[H");
}

// Cursor switches wait in the buffer for the next flush.
void TerminalScreen::HideCursor() { out_.Append("\x1b[?25l"); }

void TerminalScreen::ShowCursor() { out_.Append("\x1b[?25h"); }

void TerminalScreen::Beep(int count, int /*loop_length*/, int /*frequency*/) {
  if (count < 1) return;
  out_.Append("\a");
  out_.Flush();
}

void TerminalScreen::Restore() {
  out_.Append(colours_ ? "\x1b[0m\x1b[?25h" : "\x1b[?25h");
  terminal_colour_ = -1;
  out_.Flush();
}

}  // namespace felm
