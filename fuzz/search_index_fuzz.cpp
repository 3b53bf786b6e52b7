// The site's search index: fuzzed entries (texts of any bytes, often
// repeated so that words are shared) in fuzzed areas (numbers of any size in
// any order, some empty, in blocks of a fuzzed number of entries, so that
// there are several) into one to three parts with a memory budget mostly
// small, so that the postings spill, runs of one word meet across spills
// and parts, and an entry's texts straddle a spill. The pieces are then read
// back as the search page's script reads them, in C++: a strict reader of
// the felmPiece call, the page's own splitting of a query (over the
// characters a browser sees), its piece key, the files it loads for that key
// (one a block of areas), and its decoding of the postings into an area's
// place in the listing and an entry's place in its area. The page takes each
// word of a query as a prefix: it finds the entries with a word that the
// query's word begins. Invariants: every word of every entry's texts, as the
// page splits them, and every prefix of it, finds exactly the entries with a
// word it begins, and all of the text's words together find the entry;
// every word of the pieces is a word of some entry; each piece file holds
// only areas of its block, each area once a word, in the listing's order;
// nothing but pieces is left, each under the name SearchPieceFileName gives
// its key and block.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz_host.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/file_system.h"
#include "web/search_index.h"
#include "web/search_words.h"
#include "web_decoders.h"

namespace {

using felm::fuzz::Broken;

const std::string kWork = "work";
const std::string kPieces = "s";

// Files by their names as given, kept exactly (the site's host keeps names
// as they are made), in memory, under directories opened once as the site
// makes them: the index makes, reads and deletes 64 spill files a part in
// its work directory and writes its pieces into theirs.
class NameFiles {
 public:
  std::unordered_map<std::string, std::string> files;

  class Directory : public felm::DirectoryHandle {
   public:
    Directory(NameFiles* owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    int CreateFile(const std::string& name, std::unique_ptr<felm::FileHandle>* file) override {
      auto [at, made] = owner_->files.try_emplace(Path(name));
      if (!made) return felm::dos::kFileExists;
      *file = std::make_unique<Handle>(&at->second);
      return 0;
    }
    int OpenFile(const std::string& name, std::unique_ptr<felm::FileHandle>* file) override {
      auto found = owner_->files.find(Path(name));
      if (found == owner_->files.end()) return felm::dos::kFileNotFound;
      *file = std::make_unique<Handle>(&found->second);
      return 0;
    }
    int MakeDirectory(const std::string& name,
                      std::unique_ptr<felm::DirectoryHandle>* directory) override {
      *directory = std::make_unique<Directory>(owner_, Path(name));
      return 0;
    }
    int Delete(const std::string& name) override {
      return owner_->files.erase(Path(name)) ? 0 : felm::dos::kFileNotFound;
    }
    int RemoveTree(const std::string& name) override {
      std::erase_if(owner_->files,
                    [&](const auto& file) { return file.first.starts_with(Path(name) + "/"); });
      return 0;
    }
    int RemoveWhole() override {
      std::erase_if(owner_->files,
                    [&](const auto& file) { return file.first.starts_with(name_ + "/"); });
      return 0;
    }
    int OpenToReaders() override { return 0; }
    const std::string& name() const override { return name_; }

   private:
    std::string Path(const std::string& name) const { return name_ + "/" + name; }
    NameFiles* owner_;
    std::string name_;
  };

 private:
  class Handle : public felm::FileHandle {
   public:
    explicit Handle(std::string* bytes) : bytes_(bytes) {}
    int Read(void* buffer, size_t size, size_t* got) override {
      *got = std::min(size, bytes_->size() - std::min(at_, bytes_->size()));
      bytes_->copy(static_cast<char*>(buffer), *got, std::min(at_, bytes_->size()));
      at_ += *got;
      return 0;
    }
    int Write(const void* data, size_t size) override {
      if (bytes_->size() < at_) bytes_->resize(at_);
      bytes_->replace(at_, std::min(size, bytes_->size() - at_), static_cast<const char*>(data),
                      size);
      at_ += size;
      return 0;
    }
    int Seek(int64_t offset) override {
      at_ = static_cast<size_t>(offset);
      return 0;
    }
    int Size(int64_t* size) override {
      *size = static_cast<int64_t>(bytes_->size());
      return 0;
    }
    int Sync() override { return 0; }
    int Close() override { return 0; }

   private:
    std::string* bytes_;  // kept in place by the map
    size_t at_ = 0;
  };
};

// A word of the page: UTF-16 code units, as JavaScript strings hold them.
// CP437 has no character outside the BMP, so a code unit is a character.
using PageText = std::u16string;

PageText ToPage(std::string_view utf8) {
  std::u32string chars;
  std::string error;
  if (!felm::fuzz::DecodeUtf8(utf8, &chars, &error)) Broken("page text: " + error);
  PageText text;
  for (char32_t c : chars) {
    if (c >= 0x10000) Broken("a character outside the BMP");
    text.push_back(static_cast<char16_t>(c));
  }
  return text;
}

std::string ToUtf8(const PageText& text) {
  std::string out;
  for (char16_t c : text) felm::fuzz::AppendUtf8(c, &out);
  return out;
}

// An entry as the page knows it: its area's place in the listing (high 32
// bits) and its own place in that area.
using Id = uint64_t;

// The listing as the page has it from areas.js, and the blocks of areas
// from the search page.
struct Listing {
  std::vector<uint32_t> numbers;  // in the listing's order
  std::vector<uint32_t> entries;  // of each area
  std::map<uint32_t, size_t> place_of;
  std::vector<uint32_t> blocks;
  const felm::SearchAreas* areas;
};

// The search page's script in C++: what it loads and how it reads it.
class Page {
 public:
  Page(const std::unordered_map<std::string, std::string>& files, const Listing& listing)
      : files_(files), listing_(listing) {
    letters_ = ToPage(felm::SearchWordLettersUtf8());
    capitals_ = ToPage(felm::SearchFoldCapitalsUtf8());
    smalls_ = ToPage(felm::SearchFoldSmallsUtf8());
    if (capitals_.size() != smalls_.size()) Broken("capitals and small letters do not pair");
  }

  // words(text): runs of word characters, each lowered (fold), cut to
  // MAX_WORD, each once.
  std::vector<PageText> Words(const PageText& text) const {
    std::vector<PageText> out;
    std::set<PageText> seen;  // the script's indexOf, without its cost
    PageText word;
    for (size_t i = 0; i <= text.size(); ++i) {
      char16_t c = i < text.size() ? Fold(text[i]) : u' ';
      if (IsWordChar(c)) {
        word.push_back(c);
      } else if (!word.empty()) {
        word.resize(std::min(word.size(), felm::kMaxSearchWord));
        if (seen.insert(word).second) out.push_back(word);
        word.clear();
      }
    }
    return out;
  }

  static std::string PieceKey(const PageText& word) {
    std::string key;
    for (size_t i = 0; i < 2 && i < word.size(); ++i) {
      char16_t c = word[i];
      bool plain = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
      key.push_back(plain ? static_cast<char>(c) : '_');
    }
    return key;
  }

  // pieceKeys(word): the one piece of a word of two or more characters;
  // for one character, every piece its key begins.
  static std::vector<std::string> PieceKeys(const PageText& word) {
    std::string key = PieceKey(word);
    std::vector<std::string> keys = {key};
    if (word.size() == 1)
      for (char c : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789_"))
        keys.push_back(key + c);
    return keys;
  }

  // prefixed(prefix): the entries with a word of the loaded pieces that
  // `prefix` begins, scanned from the first word not before it in the
  // script's order (UTF-16 code units, as sort() orders the keys).
  std::vector<Id> Prefixed(const PageText& prefix) {
    std::set<Id> found;
    for (const std::string& key : PieceKeys(prefix)) {
      for (uint32_t block : listing_.blocks) {
        PieceName name{key, block};
        Load(felm::SearchPieceFileName(key, block));
        auto piece = pieces_.find(name);
        if (piece == pieces_.end()) continue;
        std::vector<PageText> keys;
        for (const auto& [word, ids] : piece->second) keys.push_back(ToPage(word));
        std::sort(keys.begin(), keys.end());
        for (auto at = std::lower_bound(keys.begin(), keys.end(), prefix);
             at != keys.end() && at->compare(0, prefix.size(), prefix) == 0; ++at) {
          const std::vector<Id>& ids = piece->second.at(ToUtf8(*at));
          found.insert(ids.begin(), ids.end());
        }
      }
    }
    return std::vector<Id>(found.begin(), found.end());
  }

  // lookup(list): the ids of the entries that have, for every word of the
  // list, a word it begins.
  std::vector<Id> Lookup(const std::vector<PageText>& list) {
    std::vector<Id> found;
    for (size_t i = 0; i < list.size(); ++i) {
      std::vector<Id> these = Prefixed(list[i]);
      if (i == 0) {
        found = these;
      } else {
        std::vector<Id> both;
        std::set_intersection(found.begin(), found.end(), these.begin(), these.end(),
                              std::back_inserter(both));
        found.swap(both);
      }
    }
    return found;
  }

  // A piece file's key and block of areas.
  using PieceName = std::pair<std::string, uint32_t>;

  // Every piece file, loaded: (key, block) -> word (UTF-8) -> ids.
  const std::map<PieceName, std::map<std::string, std::vector<Id>>>& LoadAll() {
    // Every file must be that of a key there can be (one or two of a-z,
    // 0-9 and "_") in a block with entries.
    const std::string chars = "abcdefghijklmnopqrstuvwxyz0123456789_";
    std::string directory = kPieces + "/";
    for (const auto& [path, bytes] : files_) {
      if (path.compare(0, directory.size(), directory) != 0)
        Broken("a file outside the pieces: " + path);
      std::string file = path.substr(directory.size());
      size_t dash = file.find('-');
      std::string key = file.substr(0, dash);
      if (dash == std::string::npos || key.empty() || key.size() > 2 ||
          key.find_first_not_of(chars) != std::string::npos)
        Broken("a file that is no piece: " + path);
      bool named = false;
      for (uint32_t block : listing_.blocks) {
        if (felm::SearchPieceFileName(key, block) != file) continue;
        named = true;
        Load(file);
        if (pieces_.count(PieceName{key, block}) != 1)
          Broken("piece file " + path + " holds another piece");
      }
      if (!named) Broken("a file that is no piece of a block: " + path);
    }
    return pieces_;
  }

 private:
  // fold(c): A-Z and the CP437 capitals that have a small letter in
  // CP437, lowered; a capital outside CP437 whose small letter is a CP437
  // letter (toLowerCase, here for the Latin-1 and Greek capitals) is taken
  // as that letter.
  char16_t Fold(char16_t c) const {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    size_t at = capitals_.find(c);
    if (at != PageText::npos) return smalls_[at];
    if (c > 0x7F && letters_.find(c) == PageText::npos) {
      char16_t small = c;
      if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2))
        small = static_cast<char16_t>(c + 32);
      if (letters_.find(small) != PageText::npos) return small;
    }
    return c;
  }

  bool IsWordChar(char16_t c) const {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    return c > 0x7F && letters_.find(c) != PageText::npos;
  }

  // The script element for the file: nothing when there is no such file
  // (onerror), else its felmPiece call, which must be all it holds.
  void Load(const std::string& name) {
    if (!asked_.insert(name).second) return;
    auto file = files_.find(kPieces + "/" + name);
    if (file == files_.end()) return;
    const std::string& text = file->second;
    size_t at = 0;
    Expect(text, &at, "felmPiece(\"");
    std::string key = String(text, &at, name);
    Expect(text, &at, "\",");
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) Broken(name + ": no block");
    std::string block_text = text.substr(at, comma - at);
    if (block_text.empty() || block_text.size() > 10 ||
        block_text.find_first_not_of("0123456789") != std::string::npos ||
        (block_text.size() > 1 && block_text[0] == '0'))
      Broken(name + ": the block '" + block_text + "'");
    uint64_t block = std::stoull(block_text);
    at = comma;
    Expect(text, &at, ",{");
    if (felm::SearchPieceFileName(key, static_cast<uint32_t>(block)) != name)
      Broken(name + ": the piece of another file");
    std::map<std::string, std::vector<Id>> words;
    while (text.compare(at, 3, "});") != 0) {
      if (!words.empty()) Expect(text, &at, ",");
      Expect(text, &at, "\"");
      std::string word = String(text, &at, name);
      Expect(text, &at, "\":\"");
      size_t end = text.find('"', at);
      if (end == std::string::npos) Broken(name + ": an unended list of postings");
      if (ToPage(word).empty() || PieceKey(ToPage(word)) != key)
        Broken(name + ": '" + word + "' is not in this piece's key");
      std::vector<Id> ids =
          Postings(std::string_view(text).substr(at, end - at), static_cast<uint32_t>(block), name);
      if (!words.emplace(word, std::move(ids)).second)
        Broken(name + ": '" + word + "' twice, the second hiding the first");
      at = end + 1;
    }
    if (words.empty()) Broken(name + ": an empty piece");
    if (text.compare(at, std::string::npos, "});\n") != 0) Broken(name + ": more after the call");
    pieces_[PieceName{key, static_cast<uint32_t>(block)}] = std::move(words);
  }

  static void Expect(const std::string& text, size_t* at, std::string_view what) {
    if (text.compare(*at, what.size(), what) != 0)
      Broken("piece: '" + std::string(what) + "' expected at byte " + std::to_string(*at));
    *at += what.size();
  }

  // A JavaScript string literal's inside, up to its closing quote.
  static std::string String(const std::string& text, size_t* at, const std::string& name) {
    size_t end = *at;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) Broken(name + ": an unended string");
    std::string value, error;
    if (!felm::fuzz::DecodeJsonString(std::string_view(text).substr(*at, end - *at), &value,
                                      &error))
      Broken(name + ": " + error);
    *at = end;
    return value;
  }

  // A base-36 number as parseInt reads it whole.
  static uint64_t Base36(std::string_view digits, const std::string& name) {
    if (digits.empty() || digits.size() > 7)
      Broken(name + ": a number of " + std::to_string(digits.size()) + " digits");
    if (digits.size() > 1 && digits[0] == '0') Broken(name + ": a number with a leading zero");
    uint64_t value = 0;
    for (char c : digits) {
      bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
      if (!digit) Broken(name + ": '" + std::string(digits) + "' is no base-36 number");
      value = value * 36 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return value;
  }

  // postings(text): "<area>:<place>,<difference>,...;<area>:...", the area
  // as the difference from the last one's number; each area one of the listing, of the piece's block, once, in the listing's order;
  // its places rising, each one of its entries.
  std::vector<Id> Postings(std::string_view list, uint32_t block, const std::string& name) const {
    std::vector<Id> out;
    int64_t number = 0;
    for (size_t start = 0; start <= list.size();) {
      size_t semicolon = std::min(list.find(';', start), list.size());
      std::string_view group = list.substr(start, semicolon - start);
      size_t colon = group.find(':');
      if (colon == std::string_view::npos) Broken(name + ": a group without its area");
      // The difference from the last area's number, "-" where negative.
      bool minus = colon > 0 && group[0] == '-';
      int64_t difference = static_cast<int64_t>(Base36(group.substr(minus, colon - minus), name));
      if (difference == 0 && (minus || !out.empty())) Broken(name + ": an area twice");
      number += minus ? -difference : difference;
      if (number < 0) Broken(name + ": an area number below 0");
      auto area = listing_.place_of.find(static_cast<uint32_t>(number));
      if (number > int64_t{UINT32_MAX} || area == listing_.place_of.end())
        Broken(name + ": area " + std::to_string(number) + " is not listed");
      if (listing_.areas->BlockOf(static_cast<uint32_t>(number)) != block)
        Broken(name + ": area " + std::to_string(number) + " is of another block");
      Id base = static_cast<Id>(area->second) << 32;
      if (!out.empty() && base <= out.back())
        Broken(name + ": area " + std::to_string(number) + " out of the listing's order");
      uint64_t n = 0;
      bool first = true;
      std::string_view places = group.substr(colon + 1);
      for (size_t at = 0; at <= places.size(); first = false) {
        size_t comma = std::min(places.find(',', at), places.size());
        uint64_t value = Base36(places.substr(at, comma - at), name);
        if (!first && value == 0) Broken(name + ": an entry twice");
        n = first ? value : n + value;
        if (n >= listing_.entries[area->second])
          Broken(name + ": a place beyond the entries of area " + std::to_string(number));
        out.push_back(base + n);
        at = comma + 1;
      }
      start = semicolon + 1;
    }
    return out;
  }

  const std::unordered_map<std::string, std::string>& files_;
  const Listing& listing_;
  PageText letters_, capitals_, smalls_;
  std::set<std::string> asked_;
  std::map<PieceName, std::map<std::string, std::vector<Id>>> pieces_;
};

// `count` words from `seed` on.
std::string MadeUpWords(uint32_t seed, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    felm::AppendBase36(seed + static_cast<uint32_t>(i), &text);
    text.push_back(' ');
  }
  return text;
}

struct Entry {
  uint32_t ordinal;
  Id id;
  int part;
  std::vector<std::string> texts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  felm::fuzz::CatchRunTimeErrors();
  FuzzedDataProvider in(data, size);
  size_t budget = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(0, 4096) : 6 * 1024 * 1024;
  int part_count = in.ConsumeIntegralInRange(1, 3);
  felm::SearchAreas areas(in.ConsumeIntegralInRange<uint64_t>(1, 64));
  Listing listing;
  std::vector<Entry> entries;
  std::vector<std::string> texts;  // every text so far, to be used again
  while (in.remaining_bytes() > 0 && entries.size() < 64 && listing.numbers.size() < 64) {
    // A new area now and then, of a number not yet listed, and at first.
    if (listing.numbers.empty() || in.ConsumeIntegralInRange(0, 7) == 0) {
      uint32_t number = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 300)
                                         : in.ConsumeIntegral<uint32_t>();
      while (listing.place_of.count(number) != 0) ++number;
      listing.place_of[number] = listing.numbers.size();
      listing.numbers.push_back(number);
      listing.entries.push_back(0);
      if (in.ConsumeIntegralInRange(0, 3) == 0) continue;  // an empty area
    }
    Entry entry;
    entry.ordinal = static_cast<uint32_t>(entries.size());
    entry.id = (static_cast<Id>(listing.numbers.size() - 1) << 32) | listing.entries.back()++;
    entry.part = in.ConsumeIntegralInRange(0, part_count - 1);
    int count = in.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i) {
      if (!texts.empty() && in.ConsumeBool()) {
        entry.texts.push_back(texts[in.ConsumeIntegralInRange<size_t>(0, texts.size() - 1)]);
      } else {
        // Made-up words, many of them shared between texts and entries.
        entry.texts.push_back(
            in.ConsumeIntegralInRange(0, 7) == 0
                ? MadeUpWords(in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegralInRange(0, 60))
                : in.ConsumeRandomLengthString(300));
        texts.push_back(entry.texts.back());
      }
    }
    entries.push_back(std::move(entry));
  }
  for (size_t i = 0; i < listing.numbers.size(); ++i)
    areas.Add(listing.numbers[i], listing.entries[i]);
  listing.blocks = areas.Blocks();
  listing.areas = &areas;

  NameFiles files;
  NameFiles::Directory work(&files, kWork);
  NameFiles::Directory pieces(&files, kPieces);
  std::vector<std::unique_ptr<felm::SearchIndex>> parts;
  std::vector<felm::SearchIndex*> part_list;
  for (int p = 0; p < part_count; ++p) {
    parts.push_back(std::make_unique<felm::SearchIndex>(&work, &pieces, budget, p));
    part_list.push_back(parts.back().get());
  }
  for (const Entry& entry : entries)
    for (const std::string& text : entry.texts) parts[entry.part]->Add(entry.ordinal, text);
  for (auto& part : parts)
    if (part->EndPass() != 0) Broken("the pass of a part failed");
  if (felm::SearchIndex::WritePieces(part_list, areas) != 0) Broken("writing the pieces failed");

  Page page(files.files, listing);
  // Each entry, found by all of its words together.
  std::map<PageText, std::set<Id>> holders;  // word -> ids
  for (const Entry& entry : entries) {
    for (const std::string& text : entry.texts) {
      std::vector<PageText> words = page.Words(ToPage(felm::Cp437ToUtf8(text)));
      for (const PageText& word : words) holders[word].insert(entry.id);
      std::vector<Id> found = page.Lookup(words);
      if (!words.empty() && !std::binary_search(found.begin(), found.end(), entry.id))
        Broken("the words of a text together do not find entry " + std::to_string(entry.ordinal));
    }
  }
  // Each word and each of its prefixes, finding exactly the entries with a
  // word it begins.
  std::set<PageText> prefixes;
  for (const auto& [word, ids] : holders)
    for (size_t length = 1; length <= word.size(); ++length) prefixes.insert(word.substr(0, length));
  for (const PageText& prefix : prefixes) {
    std::set<Id> expected;
    for (auto at = holders.lower_bound(prefix);
         at != holders.end() && at->first.compare(0, prefix.size(), prefix) == 0; ++at)
      expected.insert(at->second.begin(), at->second.end());
    if (page.Lookup({prefix}) != std::vector<Id>(expected.begin(), expected.end()))
      Broken("'" + ToUtf8(prefix) + "' finds other entries than those with a word it begins");
  }
  // Each word of the pieces, holding exactly its entries.
  size_t words_in_pieces = 0;
  // A word's entries, from all the blocks' pieces of its key.
  std::map<std::string, std::set<Id>> in_pieces;
  for (const auto& [name, words] : page.LoadAll())
    for (const auto& [word, ids] : words) in_pieces[word].insert(ids.begin(), ids.end());
  for (const auto& [word, ids] : in_pieces) {
    ++words_in_pieces;
    auto held = holders.find(ToPage(word));
    if (held == holders.end()) Broken("'" + word + "' is in no entry");
    if (held->second != ids) Broken("'" + word + "' finds other entries than those that hold it");
  }
  if (words_in_pieces != holders.size()) Broken("a word of an entry is in no piece");
  return 0;
}
