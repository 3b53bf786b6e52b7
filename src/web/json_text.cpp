#include "web/json_text.h"

#include <array>

#include "web/web_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  static const JsonTable table = BuildTable();
  return table;
}

// The end of the run of bytes from `at` on that stand for themselves:
// printable ASCII but the quote and the backslash. With SSE2 16 bytes are
// tested at once (a control byte or one from 0x80 up is below 0x20 as a
// signed byte), since every description passes here.
size_t PlainRunEnd(std::string_view text, size_t at) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (text.size() - at >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    __m128i special = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
    special =
        _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    int mask = _mm_movemask_epi8(special);
    if (mask != 0) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    at += 16;
  }
#endif
  while (at < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
    ++at;
  }
  return at;
}

}  // namespace

void AppendJsonText(std::string_view cp437, std::string* out) {
  const JsonTable& table = Table();
  for (size_t i = 0; i < cp437.size(); ++i) {
    // Runs of printable ASCII, most of any text, are copied whole.
    size_t run = PlainRunEnd(cp437, i);
    if (run > i) {
      out->append(cp437.data() + i, run - i);
      i = run;
      if (i == cp437.size()) return;
    }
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
