#ifndef FELM_LISTS_SEARCH_WORDS_H_
#define FELM_LISTS_SEARCH_WORDS_H_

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

// Calls `take` with each word of `cp437` (lowered CP437 bytes).
template <typename Take>
void ForEachSearchWord(std::string_view cp437, Take take) {
  std::string word;
  for (size_t i = 0; i <= cp437.size(); ++i) {
    unsigned char byte = i < cp437.size() ? static_cast<unsigned char>(cp437[i]) : ' ';
    if (IsSearchWordByte(byte)) {
      if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte + 32);
      if (word.size() < kMaxSearchWord) word.push_back(static_cast<char>(byte));
    } else if (!word.empty()) {
      take(std::string_view(word));
      word.clear();
    }
  }
}

// The name of the index piece that holds `word` ("ut", "a", "_e").
std::string SearchPieceKey(std::string_view word);

// The non-ASCII word characters as UTF-8, for the search page's script.
std::string SearchWordLettersUtf8();

}  // namespace felm

#endif  // FELM_LISTS_SEARCH_WORDS_H_
