#ifndef FELM_WEB_SEARCH_WORDS_H_
#define FELM_WEB_SEARCH_WORDS_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace felm {

// How the site's search splits texts into words; the search page splits a
// query the same way, so that what it looks up is what was stored.
//  - A word is a run of ASCII letters and digits and the CP437 letters
//    (accented Latin and Greek); everything else separates words.
//  - Letters are lowered: A-Z and the CP437 capitals that have a small
//    letter in CP437 (Ç Ü É Ä Å Æ Ö Ñ Σ; the others, such as Γ, stay as
//    they are). A word is cut to kMaxSearchWord characters.
//  - The page looks a query's words up as prefixes: a word of two or more
//    characters in its one piece, whose words it scans for the prefix.
//  - A word is found in the piece of the index named by its first two
//    characters, each a-z or 0-9 as it is and any other as "_".
constexpr size_t kMaxSearchWord = 32;

bool IsSearchWordByte(unsigned char byte);

// The lowered form of a byte (SearchFoldByte) for the bytes of words, 0
// for the others.
extern const unsigned char* const kSearchWordFold;

// The small letter of a CP437 capital that has one (A -> a, 0x9A Ü -> 0x81
// ü); any other byte as it is.
unsigned char SearchFoldByte(unsigned char byte);

namespace search_words_internal {

// One word's bytes gathered into zero-padded chunks.
inline void GatherWord(const char* lowered, size_t length, uint64_t* chunks) {
  for (size_t i = 0; i * 8 < length; ++i) {
    uint64_t chunk;
    std::memcpy(&chunk, lowered + i * 8, 8);
    size_t left = length - i * 8;
    if (left < 8) chunk &= (uint64_t{1} << (8 * left)) - 1;
    chunks[i] = chunk;
  }
}

// Texts up to this long are split from a table of which bytes are word
// bytes, made 16 at a time, and the words found from its bits: no branch
// per byte. Longer ones, rare, byte by byte.
constexpr size_t kFastText = 2048;
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kFastSplit = true;
#else
constexpr bool kFastSplit = false;
#endif

// Writes the lowered bytes of `text` (size <= kFastText) to `lowered`
// (kFastText + 64 bytes) and one bit per byte, set for word bytes, to
// `masks` (kFastText / 64 + 2 words, the bits after the text clear).
void ClassifyText(std::string_view text, char* lowered, uint64_t* masks);

// The first bit at or after `at` that is `set`; `end` when none before it.
inline size_t NextBit(const uint64_t* masks, size_t at, size_t end, bool set) {
  while (at < end) {
    uint64_t bits = masks[at / 64];
    if (!set) bits = ~bits;
    bits >>= at % 64;
    if (bits != 0) return at + static_cast<size_t>(__builtin_ctzll(bits));
    at = (at / 64 + 1) * 64;
  }
  return end;
}

// The byte-by-byte split: ForEachSearchWord's path for long texts and
// where there is no SSE2, and the reference its fast path must agree with
// (the search_words fuzz target compares the two).
template <typename Take>
void ForEachWordByteByByte(std::string_view cp437, Take take) {
  uint64_t chunks[kMaxSearchWord / 8];
  const unsigned char* at = reinterpret_cast<const unsigned char*>(cp437.data());
  const unsigned char* end = at + cp437.size();
  while (at < end) {
    while (at < end && kSearchWordFold[*at] == 0) ++at;
    if (at == end) break;
    uint64_t chunk = 0;
    size_t length = 0;
    for (; at < end && kSearchWordFold[*at] != 0; ++at) {
      if (length == kMaxSearchWord) continue;
      uint64_t byte = kSearchWordFold[*at];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      chunk |= byte << (56 - 8 * (length % 8));
#else
      chunk |= byte << (8 * (length % 8));
#endif
      if (++length % 8 == 0) {
        chunks[length / 8 - 1] = chunk;
        chunk = 0;
      }
    }
    if (length % 8 != 0) chunks[length / 8] = chunk;
    take(std::string_view(reinterpret_cast<const char*>(chunks), length));
  }
}

}  // namespace search_words_internal

// Calls `take` with each word of `cp437` (lowered CP437 bytes, valid until
// the next call). The word's bytes start 8-aligned and are followed by zero
// bytes up to the next multiple of 8, so that the index can hash and
// compare words 8 bytes at a time; they are gathered 8 at a time too, since
// a load of 8 bytes just stored one by one waits for the stores.
template <typename Take>
void ForEachSearchWord(std::string_view cp437, Take take) {
  using namespace search_words_internal;
  if (!kFastSplit || cp437.size() > kFastText) {
    ForEachWordByteByByte(cp437, take);
    return;
  }
  char lowered[kFastText + 64];
  uint64_t masks[kFastText / 64 + 2];
  ClassifyText(cp437, lowered, masks);
  uint64_t chunks[kMaxSearchWord / 8];
  for (size_t at = 0, size = cp437.size();;) {
    size_t start = NextBit(masks, at, size, true);
    if (start == size) break;
    at = NextBit(masks, start, size, false);
    size_t length = at - start < kMaxSearchWord ? at - start : kMaxSearchWord;
    GatherWord(lowered + start, length, chunks);
    take(std::string_view(reinterpret_cast<const char*>(chunks), length));
  }
}

// The name of the index piece that holds `word` ("ut", "a", "_e").
std::string SearchPieceKey(std::string_view word);

// The non-ASCII word characters as UTF-8, for the search page's script.
std::string SearchWordLettersUtf8();

// The non-ASCII capitals that SearchFoldByte lowers, as UTF-8, and their
// small letters in the same order, for the search page's script.
std::string SearchFoldCapitalsUtf8();
std::string SearchFoldSmallsUtf8();

}  // namespace felm

#endif  // FELM_WEB_SEARCH_WORDS_H_
