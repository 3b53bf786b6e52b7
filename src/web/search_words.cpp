#include "web/search_words.h"

#include <cstring>

#include "web/web_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace felm {

bool IsSearchWordByte(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
    return true;
  // CP437: the accented letters from Ç to Ñ (without the currency signs ¢
  // £ ¥ ₧ ƒ between them) and the Greek letters from α to δ (0xE0-0xEB).
  if (byte >= 0x80 && byte <= 0xA5) return byte < 0x9B || byte > 0x9F;
  return byte >= 0xE0 && byte <= 0xEB;
}

namespace {

// The CP437 capitals with a small letter in CP437, and those letters.
constexpr unsigned char kCapitals[] = {0x80, 0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0xA5, 0xE4};
constexpr unsigned char kSmalls[] = {0x87, 0x84, 0x86, 0x82, 0x91, 0x94, 0x81, 0xA4, 0xE5};

// A table, since every byte of every name and description passes it.
struct WordFolds {
  unsigned char table[256] = {};
  WordFolds() {
    for (int byte = 0; byte < 256; ++byte) {
      unsigned char c = static_cast<unsigned char>(byte);
      if (IsSearchWordByte(c)) table[byte] = SearchFoldByte(c);
    }
  }
};
const WordFolds kFolds;

std::string Utf8Of(const unsigned char* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    char c = static_cast<char>(bytes[i]);
    AppendWebText(std::string_view(&c, 1), &text);
  }
  return text;
}

}  // namespace

unsigned char SearchFoldByte(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 32);
  for (size_t i = 0; i < sizeof kCapitals; ++i)
    if (kCapitals[i] == byte) return kSmalls[i];
  return byte;
}

const unsigned char* const kSearchWordFold = kFolds.table;

namespace search_words_internal {

#if defined(__SSE2__)
namespace {

// Bytes from `low` to `high`: SSE2 compares signed, so the range is moved
// to start at -128.
__m128i InRange(__m128i bytes, int low, int high) {
  __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + high - low + 1)));
}

}  // namespace

// The same classes and folds as kSearchWordFold. The CP437 capitals are
// few and rare: a block with a byte from 0x80 up has those bytes lowered
// from the table after the ASCII ones were lowered all at once.
void ClassifyText(std::string_view text, char* lowered, uint64_t* masks) {
  size_t size = text.size();
  size_t blocks = (size + 15) / 16;
  std::memset(masks, 0, ((blocks * 16 + 63) / 64 + 1) * sizeof(uint64_t));
  for (size_t block = 0; block < blocks; ++block) {
    alignas(16) char tail[16] = {};
    const char* from = text.data() + block * 16;
    if (block * 16 + 16 > size) {
      std::memcpy(tail, from, size - block * 16);
      from = tail;
    }
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i upper = InRange(bytes, 'A', 'Z');
    __m128i word = _mm_or_si128(upper, InRange(bytes, 'a', 'z'));
    word = _mm_or_si128(word, InRange(bytes, '0', '9'));
    word = _mm_or_si128(word, InRange(bytes, 0x80, 0x9A));
    word = _mm_or_si128(word, InRange(bytes, 0xA0, 0xA5));
    word = _mm_or_si128(word, InRange(bytes, 0xE0, 0xEB));
    __m128i lower = _mm_add_epi8(bytes, _mm_and_si128(upper, _mm_set1_epi8(32)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lowered + block * 16), lower);
    for (uint32_t high = static_cast<uint32_t>(_mm_movemask_epi8(bytes)); high != 0;
         high &= high - 1) {
      char* at = lowered + block * 16 + __builtin_ctz(high);
      *at = static_cast<char>(SearchFoldByte(static_cast<unsigned char>(*at)));
    }
    uint64_t bits = static_cast<uint32_t>(_mm_movemask_epi8(word));
    masks[block / 4] |= bits << (16 * (block % 4));
  }
}
#else
void ClassifyText(std::string_view, char*, uint64_t*) {}
#endif

}  // namespace search_words_internal

std::string SearchPieceKey(std::string_view word) {
  std::string key;
  for (size_t i = 0; i < word.size() && i < 2; ++i) {
    char c = word[i];
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    key.push_back(plain ? c : '_');
  }
  return key;
}

// WebText, not the console's conversion: the site is UTF-8 whatever the
// locale of the run.
std::string SearchFoldCapitalsUtf8() { return Utf8Of(kCapitals, sizeof kCapitals); }
std::string SearchFoldSmallsUtf8() { return Utf8Of(kSmalls, sizeof kSmalls); }

std::string SearchWordLettersUtf8() {
  std::string letters;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    char c = static_cast<char>(byte);
    if (IsSearchWordByte(static_cast<unsigned char>(byte)))
      AppendWebText(std::string_view(&c, 1), &letters);
  }
  return letters;
}

}  // namespace felm
