#include "platform/plain_screen.h"

#include "platform/cp437.h"

namespace felm {

void PlainScreen::FastWrite(int /*column*/, int /*row*/, uint8_t /*attribute*/,
                            std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return;
  if (!at_line_start_) out_.Append("\n");
  AppendCp437AsUtf8(text.substr(0, end + 1), out_.buffer());
  out_.Append("\n");
  at_line_start_ = true;
}

void PlainScreen::Write(std::string_view text) {
  if (text.empty()) return;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    AppendCp437AsUtf8(text.substr(start, i - start), out_.buffer());
    // A carriage return alone would overprint in a log; only "\n" ends a line.
    if (i < text.size() && text[i] == '\n') out_.Append("\n");
    start = i + 1;
  }
  at_line_start_ = text.back() == '\n';
  if (at_line_start_) {
    out_.Flush();
  } else {
    out_.FlushIfFull();
  }
}

}  // namespace felm
