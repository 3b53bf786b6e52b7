#include "lists/search_words.h"

#include "lists/web_text.h"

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

// A table, since every byte of every name and description passes it.
struct WordClasses {
  unsigned char table[256] = {};
  WordClasses() {
    for (int byte = 0; byte < 256; ++byte) {
      if (!IsSearchWordByte(static_cast<unsigned char>(byte))) continue;
      table[byte] = byte >= 'A' && byte <= 'Z' ? 2 : 1;
    }
  }
};
const WordClasses kClasses;

}  // namespace

const unsigned char* const kSearchWordClass = kClasses.table;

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
