#ifndef FELM_WEB_SEARCH_INDEX_H_
#define FELM_WEB_SEARCH_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/thread_budget.h"
#include "web/site_file.h"

namespace felm {

// The site's search index, built in pieces so that neither the run nor
// the browser ever holds it whole, and so that an area that did not change
// leaves most pieces as they were. While the pass runs each file entry has
// an ordinal (its place in the listing); the index maps every word
// (search_words.h) to the ordinals of the entries that hold it.
//
// While the pass runs the postings are kept in memory, delta-coded, up to
// a budget; then they go out, word by word, into one of kSpillFiles work
// files chosen by the word's piece. At the end each work file is read on
// its own and its words written as the pieces the search page loads. An
// ordinal shifts with every entry before it, so the pieces name an entry
// by its area's number and its place in that area (SearchAreas), and hold
// the words of one block of area numbers each: "<piece>-<block>.js",
// calling felmPiece("<piece>", <block>, {"word": "postings", ...}). The
// postings of a word are its areas in the order of the listing, each as
// "<area>:<place>,<place difference>,..." in base 36, separated by ";",
// the area as its number's difference from the last area (from 0 for the
// first), with a "-" where it is smaller.
// The search page finds an entry's name in the entry table of its area and
// place, in a directory of its own beside the pieces (a piece's name is
// any two letters or digits): "e/<area>-<place / kSearchEntryBlock>.js".
constexpr uint32_t kSearchEntryBlock = 1024;

// The areas of the listing, in its order, with their numbers of entries:
// how an ordinal becomes an area and a place, and which block of area
// numbers each area's words go to. A block is a run of kSize area numbers,
// kSize a power of two chosen from the highest area number and the number
// of entries, so that a large board has at most kMaxSearchBlocks blocks of
// about kSearchBlockEntries entries or more, a small one a single block;
// the size only changes when the board's entries or its highest area number
// grow or shrink about twofold.
class SearchAreas {
 public:
  static constexpr uint32_t kMaxSearchBlocks = 16;
  static constexpr uint64_t kSearchBlockEntries = 65536;

  // `block_entries` other than kSearchBlockEntries: for tests of boards
  // of several blocks that are not that large.
  explicit SearchAreas(uint64_t block_entries = kSearchBlockEntries)
      : block_entries_(block_entries) {}

  // The next area of the listing. REQUIRES: each area once.
  void Add(uint32_t number, uint32_t entries);
  // The number of area numbers in a block.
  uint64_t BlockSize() const { return block_size_; }
  uint32_t BlockOf(uint32_t number) const { return static_cast<uint32_t>(number / block_size_); }
  // The blocks that hold an area with entries, in ascending order.
  std::vector<uint32_t> Blocks() const;
  // The area (its index in the listing) of `ordinal`, looked for from the
  // area `from` on, and its place there; false when the ordinal lies past
  // the areas' entries.
  bool Find(uint32_t ordinal, size_t from, size_t* area, uint32_t* place) const;
  uint32_t Number(size_t area) const { return areas_[area].number; }

 private:
  struct Area {
    uint32_t number;
    uint32_t first;  // the ordinal of its first entry
    uint32_t entries;
  };
  std::vector<Area> areas_;
  uint64_t total_ = 0;
  uint32_t highest_ = 0;
  uint64_t block_entries_;
  uint64_t block_size_ = 1;
};

// The pieces written: each key with the blocks it has a file in,
// ascending; the search page loads only those.
using SearchPieceBlocks = std::map<std::string, std::vector<uint32_t>>;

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
  // one core is usable. REQUIRES: `areas` holds every ordinal added.
  int Finish(const SearchAreas& areas);
  // The pass is over for this part: what it holds goes to its spill files,
  // which are closed. Returns 0 or the first failure.
  int EndPass();
  // Writes the pieces of all `parts` (the same work and pieces directories,
  // each part's pass ended, no entry in two parts) and removes their spill
  // files, on the calling thread and the helpers `threads` gives it.
  // Returns 0 or the first failure. REQUIRES: `areas` holds every ordinal
  // added.
  // `written`, unless null, receives the pieces written.
  static int WritePieces(const std::vector<SearchIndex*>& parts, const SearchAreas& areas,
                         const ThreadBudget& threads = ThreadBudget(),
                         SearchPieceBlocks* written = nullptr);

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
  static int WriteBuckets(const std::vector<SearchIndex*>& parts, const SearchAreas& areas,
                          const ThreadBudget& threads, SearchPieceBlocks* written);
  // The pieces of spill file `bucket` of every part, which it adds to
  // `written`.
  static int WriteBucket(const std::vector<SearchIndex*>& parts, const SearchAreas& areas,
                         int bucket, SearchPieceBlocks* written);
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
// (SearchPieceKey) for the areas of `block`.
std::string SearchPieceFileName(std::string_view key, uint32_t block);

// The name of the file, in the entry tables' directory, of the entries of
// area `area` from place `block` x kSearchEntryBlock on.
std::string SearchEntryTableName(uint32_t area, uint32_t block);

}  // namespace felm

#endif  // FELM_WEB_SEARCH_INDEX_H_
