// The search word splitter's two paths against each other: the SSE2 split
// of texts up to kFastText bytes (ForEachSearchWord) and the byte-by-byte
// one (ForEachWordByteByByte), and both against a plain model of the rule
// in search_words.h. The text is placed at any of the 16 alignments, and
// may be stretched to a length around kFastText so that both sides of that
// bound, and every length of the last 16-byte block, are reached.
// Invariants: the same words, in the same order, for every input; each
// word zero-padded to a multiple of 8 bytes; its piece key as the rule says.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "web/search_words.h"

namespace {

using felm::fuzz::Broken;
namespace internal = felm::search_words_internal;

// A-Z and the CP437 capitals with a small letter in CP437: Ç Ü É Ä Å Æ Ö
// Ñ Σ, lowered.
unsigned char ModelFold(unsigned char c) {
  switch (c) {
    case 0x80: return 0x87;  // Ç ç
    case 0x9A: return 0x81;  // Ü ü
    case 0x90: return 0x82;  // É é
    case 0x8E: return 0x84;  // Ä ä
    case 0x8F: return 0x86;  // Å å
    case 0x92: return 0x91;  // Æ æ
    case 0x99: return 0x94;  // Ö ö
    case 0xA5: return 0xA4;  // Ñ ñ
    case 0xE4: return 0xE5;  // Σ σ
    default: return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
  }
}

// The rule, a byte at a time, with nothing shared with the splitter but
// the class of a byte.
std::vector<std::string> ModelWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i <= text.size(); ++i) {
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    if (i < text.size() && felm::IsSearchWordByte(c)) {
      in_word = true;
      if (word.size() < felm::kMaxSearchWord)
        word.push_back(static_cast<char>(ModelFold(c)));
    } else if (in_word) {
      words.push_back(word);
      word.clear();
      in_word = false;
    }
  }
  return words;
}

std::string ModelKey(std::string_view word) {
  std::string key;
  for (size_t i = 0; i < 2 && i < word.size(); ++i) {
    char c = word[i];
    key.push_back((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_');
  }
  return key;
}

// The words a split hands over, each checked for its padding.
template <typename Split>
std::vector<std::string> Collect(const char* path, Split split) {
  std::vector<std::string> words;
  split([&](std::string_view word) {
    // Every byte of a text can start a word: the messages are made only
    // for a fault.
    if (reinterpret_cast<uintptr_t>(word.data()) % 8 != 0)
      Broken(std::string(path) + ": a word does not start 8-aligned");
    if (word.empty() || word.size() > felm::kMaxSearchWord)
      Broken(std::string(path) + ": a word of " + std::to_string(word.size()) + " bytes");
    for (size_t i = word.size(); i % 8 != 0; ++i)
      if (word.data()[i] != 0) Broken(std::string(path) + ": a word is not zero-padded");
    words.emplace_back(word);
  });
  return words;
}

void Compare(std::string_view text) {
  std::vector<std::string> model = ModelWords(text);
  std::vector<std::string> fast =
      Collect("ForEachSearchWord", [text](auto take) { felm::ForEachSearchWord(text, take); });
  std::vector<std::string> slow = Collect(
      "ForEachWordByteByByte", [text](auto take) { internal::ForEachWordByteByByte(text, take); });
  if (slow != model || fast != model) {
    Broken(std::string(slow != model ? "the byte-by-byte split" : "ForEachSearchWord") +
           " differs from the rule (" + std::to_string(text.size()) + " bytes at " +
           std::to_string(reinterpret_cast<uintptr_t>(text.data()) % 16) + " mod 16)");
  }
  for (const std::string& word : model)
    if (felm::SearchPieceKey(word) != ModelKey(word)) Broken("the piece key of '" + word + "'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  size_t alignment = in.ConsumeIntegralInRange<size_t>(0, 15);
  bool stretch = in.ConsumeBool();
  int around = in.ConsumeIntegralInRange(-40, 40);
  std::string bytes = in.ConsumeRemainingBytesAsString();
  if (stretch && !bytes.empty()) {
    // The input repeated up to a length near the fast split's bound.
    size_t length = static_cast<size_t>(static_cast<int>(internal::kFastText) + around);
    std::string text;
    while (text.size() < length) text += bytes;
    text.resize(length);
    bytes.swap(text);
  }
  // The text at the given alignment, a short one at every alignment; the
  // bytes around it are word bytes, so that a read past either end would
  // show. (The 16-byte blocks start at the text, wherever it lies, so a
  // long text is not tried at each.)
  std::unique_ptr<char[]> buffer(new char[bytes.size() + 64]);
  size_t alignments = bytes.size() <= 64 ? 16 : 1;
  for (size_t k = 0; k < alignments; ++k) {
    size_t offset = 16 + (alignment + k) % 16;
    std::memset(buffer.get(), 'x', bytes.size() + 64);
    std::memcpy(buffer.get() + offset, bytes.data(), bytes.size());
    Compare(std::string_view(buffer.get() + offset, bytes.size()));
  }
  return 0;
}
