#include "web/web_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

std::string_view Escape(unsigned char byte) {
  switch (byte) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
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
    entry.plain = entry.length == 1 && entry.text[0] == static_cast<char>(byte);
  }
  return table;
}

// Built once at start-up, so that the hot path reads it without a guard.
const WebTable kWebTable = BuildTable();
const WebTable& Table() { return kWebTable; }

// The first byte from `at` on that does not stand for itself. A list is
// mostly plain ASCII, so this scan is where a page spends its time; with
// SSE2 it tests 16 bytes at once: a control byte or one from 0x80 up (both
// below 0x20 as signed bytes), DEL, or one of the five markup characters.
const char* SkipPlain(const WebTable& table, const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i apostrophe = _mm_set1_epi8('\'');
  while (end - at >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i special = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
    special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt)));
    special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, quote)));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, apostrophe));
    int mask = _mm_movemask_epi8(special);
    if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    at += 16;
  }
#endif
  while (at < end && table[static_cast<unsigned char>(*at)].plain) ++at;
  return at;
}

// Runs of plain bytes are copied whole.
void AppendConverted(const WebTable& table, const char* begin, const char* end, std::string* out) {
  while (begin < end) {
    const char* run = SkipPlain(table, begin, end);
    out->append(begin, run);
    if (run == end) return;
    const WebByte& entry = table[static_cast<unsigned char>(*run)];
    out->append(entry.text, entry.length);
    begin = run + 1;
  }
}

}  // namespace

void AppendWebText(std::string_view cp437, std::string* out) {
  AppendConverted(Table(), cp437.data(), cp437.data() + cp437.size(), out);
}

std::string WebText(std::string_view cp437) {
  std::string out;
  AppendWebText(cp437, &out);
  return out;
}

std::string_view WithoutEofMarks(std::string_view description, std::string* scratch) {
  if (description.find('\x1A') == std::string_view::npos) return description;
  scratch->clear();
  scratch->reserve(description.size());
  for (char c : description)
    if (c != '\x1A') scratch->push_back(c);
  return *scratch;
}

void WebTextStream::Append(std::string_view bytes, std::string* out) {
  const WebTable& table = Table();
  const char* at = bytes.data();
  const char* end = at + bytes.size();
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
  // A CR is no plain byte, so the scan stops at every one.
  while (at < end) {
    const char* run = SkipPlain(table, at, end);
    out->append(at, run);
    if (run == end) return;
    if (*run != kCr) {
      const WebByte& entry = table[static_cast<unsigned char>(*run)];
      out->append(entry.text, entry.length);
      at = run + 1;
    } else if (run + 1 == end) {
      pending_cr_ = true;
      return;
    } else if (run[1] == kLf) {
      out->push_back('\n');
      at = run + 2;
    } else {
      AppendConverted(table, run, run + 1, out);
      at = run + 1;
    }
  }
}

void WebTextStream::Finish(std::string* out) {
  if (!pending_cr_) return;
  pending_cr_ = false;
  AppendConverted(Table(), &kCr, &kCr + 1, out);
}

}  // namespace felm
