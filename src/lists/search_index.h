#ifndef FELM_LISTS_SEARCH_INDEX_H_
#define FELM_LISTS_SEARCH_INDEX_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/site_file.h"
#include "platform/file_system.h"

namespace felm {

// The site's search index, built in pieces so that neither the run nor
// the browser ever holds it whole. Each file entry has an ordinal (its
// place in the listing); the index maps every word (search_words.h) to the
// ordinals of the entries that hold it.
//
// While the pass runs the postings are kept in memory, delta-coded, up to
// a budget; then they go out, word by word, into one of kSpillFiles work
// files chosen by the word's piece. At the end each work file is read on
// its own and its words written as the pieces the search page loads:
// "<piece>.js", calling felmPiece("<piece>", {"word": "ordinals", ...}),
// the ordinals as base-36 differences separated by commas.
// The search page finds an entry's name and area in the entry table of
// its ordinal: "e<ordinal / kSearchEntryBlock>.js".
constexpr uint32_t kSearchEntryBlock = 1024;

class SearchIndex {
 public:
  static constexpr int kSpillFiles = 64;

  // `work` is a directory for the spill files, `pieces` the one that
  // receives the pieces (both exist and are the run's own).
  SearchIndex(FileSystem* files, std::string work, std::string pieces,
              size_t memory_budget = 6 * 1024 * 1024);

  // Adds the words of `cp437` to entry `ordinal`. REQUIRES: ordinals come
  // in ascending order (several texts of one entry in a row).
  void Add(uint32_t ordinal, std::string_view cp437);
  // Writes the pieces and removes the spill files. Returns 0 or the first
  // failure. The work files are written out on several threads when the
  // file system may be shared (FileSystem::ThreadSafe) and more than one
  // core is usable.
  int Finish();

 private:
  // The words held since the last spill, in the order they came, with
  // their postings; found through an open-addressing table of indexes into
  // `words_` (0: empty), since every word of every entry is looked up.
  struct Word {
    uint64_t hash = 0;
    uint32_t text_at = 0;  // in text_
    uint32_t length = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t count = 0;
    std::string deltas;  // varints of the differences after `first`
  };
  void AddWord(uint32_t ordinal, std::string_view word);
  Word& NewWord(uint64_t hash, std::string_view word, size_t slot);
  void Grow();
  void Spill();
  int WriteBuckets();
  int WriteBucket(int bucket) const;
  std::string SpillName(int bucket) const;

  FileSystem* files_;
  std::string work_;
  std::string pieces_;
  size_t budget_;
  size_t held_ = 0;
  std::vector<Word> words_;
  std::string text_;
  std::vector<uint32_t> slots_;
  std::vector<std::unique_ptr<SiteFile>> spills_;
  std::vector<size_t> spilled_bytes_;  // per spill file
  int failure_ = 0;
};

// Appends `value` in base 36 (the search page reads it with parseInt).
void AppendBase36(uint32_t value, std::string* out);

}  // namespace felm

#endif  // FELM_LISTS_SEARCH_INDEX_H_
