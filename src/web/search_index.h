#ifndef FELM_WEB_SEARCH_INDEX_H_
#define FELM_WEB_SEARCH_INDEX_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/thread_budget.h"
#include "web/site_file.h"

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
// its ordinal, in a directory of their own beside the pieces (a piece's
// name is any two letters or digits): "e/<ordinal / kSearchEntryBlock>.js".
constexpr uint32_t kSearchEntryBlock = 1024;

class SearchIndex {
 public:
  static constexpr int kSpillFiles = 64;

  // `work` is a directory for the spill files, `pieces` the one that
  // receives the pieces (both the run's own, and outliving the index). The
  // index may be built in parts, each on a thread of its own and each
  // taking entries of its own (WritePieces merges them): `part` tells their
  // spill files apart.
  SearchIndex(DirectoryHandle* work, DirectoryHandle* pieces,
              size_t memory_budget = 6 * 1024 * 1024, int part = 0);

  // Adds the words of `cp437` to entry `ordinal`. REQUIRES: ordinals come
  // in ascending order (several texts of one entry in a row).
  void Add(uint32_t ordinal, std::string_view cp437);
  // Writes the pieces and removes the spill files. Returns 0 or the first
  // failure. The work files are written out on several threads when the
  // directories may be shared (DirectoryHandle::ThreadSafe) and more than
  // one core is usable.
  int Finish();
  // The pass is over for this part: what it holds goes to its spill files,
  // which are closed. Returns 0 or the first failure.
  int EndPass();
  // Writes the pieces of all `parts` (the same work and pieces directories,
  // each part's pass ended, no entry in two parts) and removes their spill
  // files, on the calling thread and the helpers `threads` gives it.
  // Returns 0 or the first failure.
  static int WritePieces(const std::vector<SearchIndex*>& parts,
                         const ThreadBudget& threads = ThreadBudget());

 private:
  // The words held since the last spill, in the order they came, with
  // their postings; found through an open-addressing table, since every
  // word of every entry is looked up. A slot holds the high half of the
  // word's hash beside its index into `words_` (0: empty), so that a probe
  // reads a word only when that half matches. The words' bytes are kept in
  // `text_`, each zero-padded to a multiple of 8 bytes, as
  // ForEachSearchWord hands them over.
  struct Word {
    uint32_t text_at = 0;  // in text_
    uint32_t length = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t count = 0;
    // Varints of the differences after `first`, in a chain of blocks of
    // `deltas_` (kNoBlock: none yet).
    uint32_t delta_bytes = 0;
    uint32_t head = kNoBlock;
    uint32_t tail = kNoBlock;
    uint16_t tail_used = 0;
    uint16_t tail_room = 0;
  };
  static constexpr uint32_t kNoBlock = 0xFFFFFFFF;

  // The blocks of the words' deltas, cut from pages that are kept from one
  // spill to the next: a word's deltas grow without being copied, and
  // without a heap allocation of their own. A block is its successor's
  // address (4 bytes) and its bytes; the blocks of a chain double in size
  // up to kLargestBlock.
  class DeltaBlocks {
   public:
    static constexpr uint32_t kFirstBlock = 16;
    static constexpr uint32_t kLargestBlock = 1024;
    // A new block of `size` bytes (header included), linked after `tail`
    // unless that is kNoBlock.
    uint32_t Allocate(uint32_t size, uint32_t tail);
    char* At(uint32_t address) {
      return pages_[address >> kPageBits].get() + (address & kPageMask);
    }
    uint32_t Next(uint32_t block);
    // Near the end of the addresses (4 GB), with room for the blocks of any
    // one text: time to spill.
    bool Full() const { return page_ + 64 >= (size_t{1} << (32 - kPageBits)); }
    void Clear() { page_ = 0, used_ = 0; }
    void Release() { pages_.clear(), Clear(); }

   private:
    static constexpr int kPageBits = 16;
    static constexpr uint32_t kPageSize = 1u << kPageBits;
    static constexpr uint32_t kPageMask = kPageSize - 1;
    std::vector<std::unique_ptr<char[]>> pages_;
    size_t page_ = 0;    // the page blocks are cut from
    uint32_t used_ = 0;  // of that page; 0 with no page yet
  };

  void AddWord(uint32_t ordinal, std::string_view word);
  void NewWord(uint64_t hash, std::string_view word, size_t slot, uint32_t ordinal);
  void AppendDelta(Word& held, uint32_t delta);
  void AppendDeltas(const Word& held, std::string* out);
  void Grow();
  void Spill();
  static int WriteBuckets(const std::vector<SearchIndex*>& parts, const ThreadBudget& threads);
  // The pieces of spill file `bucket` of every part.
  static int WriteBucket(const std::vector<SearchIndex*>& parts, int bucket);
  std::string SpillName(int bucket) const;

  DirectoryHandle* work_;
  DirectoryHandle* pieces_;
  size_t budget_;
  size_t held_ = 0;
  std::vector<Word> words_;
  std::string text_;
  std::vector<uint64_t> slots_;
  DeltaBlocks deltas_;
  std::vector<std::unique_ptr<SiteFile>> spills_;
  std::vector<size_t> spilled_bytes_;  // per spill file
  int failure_ = 0;
  int part_;
};

// Appends `value` in base 36 (the search page reads it with parseInt).
void AppendBase36(uint32_t value, std::string* out);

// The name of the file, in the pieces directory, of the piece named `key`
// (SearchPieceKey).
std::string SearchPieceFileName(std::string_view key);

}  // namespace felm

#endif  // FELM_WEB_SEARCH_INDEX_H_
