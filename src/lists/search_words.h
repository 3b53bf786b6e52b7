#ifndef FELM_LISTS_SEARCH_WORDS_H_
#define FELM_LISTS_SEARCH_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace felm {

// How the site's search splits texts into words; the search page splits a
// query the same way, so that what it looks up is what was stored.
//  - A word is a run of ASCII letters and digits and the CP437 letters
//    (accented Latin and Greek); everything else separates words.
//  - ASCII letters are lowered; a word is cut to kMaxSearchWord characters.
//  - A word is found in the piece of the index named by its first two
//    characters, each a-z or 0-9 as it is and any other as "_".
constexpr size_t kMaxSearchWord = 32;

bool IsSearchWordByte(unsigned char byte);

// 1 for the bytes of words, 2 for the upper-case ASCII letters among them.
extern const unsigned char* const kSearchWordClass;

// Calls `take` with each word of `cp437` (lowered CP437 bytes, valid until
// the next call). The word's bytes start 8-aligned and are followed by zero
// bytes up to the next multiple of 8, so that the index can hash and
// compare words 8 bytes at a time; they are gathered 8 at a time too, since
// a load of 8 bytes just stored one by one waits for the stores.
template <typename Take>
void ForEachSearchWord(std::string_view cp437, Take take) {
  uint64_t chunks[kMaxSearchWord / 8];
  const unsigned char* at = reinterpret_cast<const unsigned char*>(cp437.data());
  const unsigned char* end = at + cp437.size();
  while (at < end) {
    while (at < end && kSearchWordClass[*at] == 0) ++at;
    if (at == end) break;
    uint64_t chunk = 0;
    size_t length = 0;
    for (; at < end && kSearchWordClass[*at] != 0; ++at) {
      if (length == kMaxSearchWord) continue;
      uint64_t byte = kSearchWordClass[*at] == 2 ? *at + 32 : *at;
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

// The name of the index piece that holds `word` ("ut", "a", "_e").
std::string SearchPieceKey(std::string_view word);

// The non-ASCII word characters as UTF-8, for the search page's script.
std::string SearchWordLettersUtf8();

}  // namespace felm

#endif  // FELM_LISTS_SEARCH_WORDS_H_
