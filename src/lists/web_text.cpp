/*
 * Converts CP437 text for a web page through a table of 256 entries, built once on first use, that
 * holds each byte's escaped or converted form. The whole-string functions and the stream append
 * through the same table. The stream also turns CR LF into one newline and carries a CR that ends
 * one piece over to the next. Finish must follow the last Append, or such a CR is lost.
 */
#include "lists/web_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace felm {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The page form of one byte. The longest is a reference like "&quot;".
struct WebByte {
  char text[7] = {};
  uint8_t length = 0;
  bool plain = false;  // the byte stands for itself
};

using WebTable = std::array<WebByte, 256>;

// An empty result means that the byte needs no escape and takes its form from Cp437ToUtf8.
std::string_view Escape(unsigned char byte) {
  switch (byte) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
  }
}

WebTable BuildTable() {
  WebTable table;
  for (int value = 0; value < 256; ++value) {
    unsigned char byte = static_cast<unsigned char>(value);
    std::string text(Escape(byte));
    if (text.empty()) text = Cp437ToUtf8(std::string_view(reinterpret_cast<char*>(&byte), 1));
    WebByte& entry = table[byte];
    entry.length = static_cast<uint8_t>(std::min(text.size(), sizeof entry.text));
    std::memcpy(entry.text, text.data(), entry.length);
    // A length of one is not enough: a byte converted to a different single character, such as
    // "?", must go through the table.
    entry.plain = entry.length == 1 && entry.text[0] == static_cast<char>(byte);
  }
  return table;
}

const WebTable& Table() {
  static const WebTable table = BuildTable();
  return table;
}

// Most list text is plain ASCII: runs of it are copied whole.
void AppendConverted(const WebTable& table, const char* begin, const char* end, std::string* out) {
  while (begin < end) {
    const char* run = begin;
    while (run < end && table[static_cast<unsigned char>(*run)].plain) ++run;
    // With "a<b" the run "a" is copied, then "&lt;" is added, and the next round starts at "b".
    out->append(begin, run);
    if (run == end) return;
    const WebByte& entry = table[static_cast<unsigned char>(*run)];
    out->append(entry.text, entry.length);
    begin = run + 1;
  }
}

}  // namespace

// Line ends get no special treatment here: CR and LF are converted through the table like other
// bytes.
void AppendWebText(std::string_view cp437, std::string* out) {
  AppendConverted(Table(), cp437.data(), cp437.data() + cp437.size(), out);
}

std::string WebText(std::string_view cp437) {
  std::string out;
  AppendWebText(cp437, &out);
  return out;
}

void WebTextStream::Append(std::string_view bytes, std::string* out) {
  const WebTable& table = Table();
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  // An empty piece says nothing about what follows a held CR, so pending_cr_ stays as it is.
  if (at == end) return;
  if (pending_cr_) {
    pending_cr_ = false;
    if (*at == kLf) {
      out->push_back('\n');
      ++at;
    } else {
      AppendConverted(table, &kCr, &kCr + 1, out);
    }
  }
  while (at < end) {
    const char* cr = static_cast<const char*>(std::memchr(at, kCr, static_cast<size_t>(end - at)));
    if (cr == nullptr) {
      AppendConverted(table, at, end, out);
      return;
    }
    AppendConverted(table, at, cr, out);
    // Whether this CR belongs to a line end depends on the next piece: "a\r" and then "\nb" gives
    // "a", a newline and "b".
    if (cr + 1 == end) {
      pending_cr_ = true;
      return;
    }
    if (cr[1] == kLf) {
      out->push_back('\n');
      at = cr + 2;
    } else {
      AppendConverted(table, cr, cr + 1, out);
      at = cr + 1;
    }
  }
}

// No LF can follow any more, so a held CR is written as a lone one. A second call adds nothing.
void WebTextStream::Finish(std::string* out) {
  if (!pending_cr_) return;
  pending_cr_ = false;
  AppendConverted(Table(), &kCr, &kCr + 1, out);
}

}  // namespace felm
