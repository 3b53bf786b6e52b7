#include "platform/cp437.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "platform/out_of_memory.h"

namespace felm {
namespace {

// The glyphs the PC shows for the control bytes; iconv gives the controls
// themselves.
constexpr const char* kControlGlyphs[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                            "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                            "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
constexpr const char* kDeleteGlyph = "⌂";

using Table = std::array<std::string, 256>;

std::string ConvertByte(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* in_ptr = in;
  size_t in_left = 1;
  char* out_ptr = out;
  size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) return "?";
  return std::string(out, sizeof out - out_left);
}

Table BuildTable() {
  Table table;
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1) && errno == ENOMEM) OutOfMemory();
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 32) {
      table[byte] = kControlGlyphs[byte];
    } else if (byte == 0x7F) {
      table[byte] = kDeleteGlyph;
    } else if (byte < 0x80) {
      table[byte] = std::string(1, static_cast<char>(byte));
    } else {
      table[byte] = cd == reinterpret_cast<iconv_t>(-1)
                        ? "?"
                        : ConvertByte(cd, static_cast<unsigned char>(byte));
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

Table& Utf8Table() {
  static Table table = BuildTable();
  return table;
}

bool IsUtf8Name(std::string_view charset) {
  std::string name;
  for (char c : charset) {
    if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return name == "UTF8";
}

// The glyph's UTF-8 bytes in `cd`'s character set, "?" where it has none.
std::string Recode(iconv_t cd, const std::string& glyph) {
  std::string in = glyph;
  char out[16];
  char* in_ptr = in.data();
  size_t in_left = in.size();
  char* out_ptr = out;
  size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
      in_left != 0)
    return "?";
  size_t end_left = out_left;
  iconv(cd, nullptr, nullptr, &out_ptr, &end_left);  // shift back to the initial state
  return std::string(out, sizeof out - end_left);
}

// The plain ASCII stand-in of a CP437 box-drawing byte (0xB3 to 0xDA), so
// that the rules of the progress screen stay lines in a set without them
// (C or POSIX under cron or env -i); 0 for any other byte.
char AsciiBoxGlyph(int byte) {
  if (byte < 0xB3 || byte > 0xDA) return 0;
  if (byte == 0xB3 || byte == 0xBA) return '|';
  if (byte == 0xC4 || byte == 0xCD) return '-';
  return '+';
}

}  // namespace

bool SetOutputCharset(std::string_view charset) {
  Table table = BuildTable();
  if (charset.empty() || IsUtf8Name(charset)) {
    Utf8Table() = table;
    return true;
  }
  iconv_t cd = iconv_open(std::string(charset).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (errno == ENOMEM) OutOfMemory();
    Utf8Table() = table;
    return false;
  }
  for (int byte = 0; byte < 256; ++byte) {
    std::string& glyph = table[byte];
    glyph = Recode(cd, glyph);
    if (glyph == "?" && AsciiBoxGlyph(byte) != 0) glyph = std::string(1, AsciiBoxGlyph(byte));
  }
  iconv_close(cd);
  Utf8Table() = table;
  return true;
}

void AppendCp437AsUtf8(std::string_view text, std::string* out) {
  const Table& table = Utf8Table();
  for (char c : text) *out += table[static_cast<unsigned char>(c)];
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendCp437AsUtf8(text, &out);
  return out;
}

}  // namespace felm
