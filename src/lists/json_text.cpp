/*
 * Escapes CP437 text for the inside of a JSON string; the caller adds the quotes. Printable ASCII
 * is copied in runs, and the bytes between them are looked up in a table indexed by byte value.
 * That table is built at the first call and only read afterwards.
 */
#include "lists/json_text.h"

#include <array>

#include "lists/web_text.h"

namespace felm {
namespace {

using JsonTable = std::array<std::string, 256>;

JsonTable BuildTable() {
  JsonTable table;
  for (int value = 0; value < 256; ++value) {
    char byte = static_cast<char>(value);
    if (byte == '"') {
      table[value] = "\\\"";
    } else if (byte == '\\') {
      table[value] = "\\\\";
    } else if (value >= 0x20 && value < 0x7F) {
      table[value] = std::string(1, byte);
    } else {
      // The page form of the other bytes holds no markup character.
      table[value] = WebText(std::string_view(&byte, 1));
    }
  }
  return table;
}

const JsonTable& Table() {
  // C++ initializes a local static once, even when several threads arrive together.
  static const JsonTable table = BuildTable();
  return table;
}

}  // namespace

void AppendJsonText(std::string_view cp437, std::string* out) {
  const JsonTable& table = Table();
  for (size_t i = 0; i < cp437.size(); ++i) {
    // Runs of printable ASCII, most of any text, are copied whole.
    size_t run = i;
    while (run < cp437.size()) {
      unsigned char c = static_cast<unsigned char>(cp437[run]);
      if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
      ++run;
    }
    if (run > i) {
      out->append(cp437.data() + i, run - i);
      i = run;
      if (i == cp437.size()) return;
    }
    // A CR LF pair becomes one line end: in "A", CR, LF, "B" the run copies A, the pair gives \n,
    // and the extra step moves i past the LF.
    if (cp437[i] == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') {
      out->append("\\n");
      ++i;
      continue;
    }
    out->append(table[static_cast<unsigned char>(cp437[i])]);
  }
}

std::string JsonText(std::string_view cp437) {
  std::string out;
  AppendJsonText(cp437, &out);
  return out;
}

}  // namespace felm
