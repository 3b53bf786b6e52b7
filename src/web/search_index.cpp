#include "web/search_index.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <queue>

#include "platform/dos_errors.h"
#include "platform/worker_crew.h"
#include "web/search_words.h"
#include "web/web_text.h"

namespace felm {
namespace {

// What a word counts for in the budget besides its deltas: its record, its
// slots and its text, with room to spare.
constexpr size_t kWordOverhead = 96;
constexpr size_t kSpillBuffer = 8 * 1024;
// The work files are read whole, one per thread; the threads together hold
// at most this much of them (or one file, however large), so that the end
// of the run needs little more memory than the pass did.
constexpr int kMaxFinishThreads = 4;
constexpr size_t kFinishBytes = 4 * 1024 * 1024;

// Writes `value` as a varint (7 bits a byte, low first) at `out`; returns
// its length, at most 5.
size_t VarintBytes(uint32_t value, unsigned char* out) {
  size_t n = 0;
  while (value >= 0x80) {
    out[n++] = static_cast<unsigned char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out[n++] = static_cast<unsigned char>(value);
  return n;
}

void AppendVarint(uint32_t value, std::string* out) {
  unsigned char bytes[5];
  out->append(reinterpret_cast<const char*>(bytes), VarintBytes(value, bytes));
}

// Reads a varint at *at; false when the text ends inside it.
bool ReadVarint(std::string_view text, size_t* at, uint32_t* value) {
  *value = 0;
  for (int shift = 0; shift < 35 && *at < text.size(); shift += 7) {
    unsigned char byte = static_cast<unsigned char>(text[(*at)++]);
    *value |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

int BucketOf(std::string_view key) {
  uint32_t hash = 0;
  for (char c : key) hash = hash * 37 + static_cast<unsigned char>(c);
  return static_cast<int>(hash % SearchIndex::kSpillFiles);
}

// One word's run of postings as a spill file holds it.
struct SpilledRun {
  std::string key;
  std::string_view word;
  uint32_t first = 0;
  uint32_t count = 0;
  std::string_view deltas;
};

// Reads a run's ordinals one at a time.
struct RunCursor {
  const SpilledRun* run;
  size_t at = 0;
  uint32_t taken = 0;
  uint32_t ordinal = 0;
  bool damaged = false;

  // Moves to the next ordinal; false at the end of the run.
  bool Next() {
    if (taken == run->count) return false;
    if (taken == 0) {
      ordinal = run->first;
    } else {
      uint32_t delta = 0;
      if (!ReadVarint(run->deltas, &at, &delta)) {
        damaged = true;
        return false;
      }
      ordinal += delta;
    }
    ++taken;
    return true;
  }
};

int ReadWhole(DirectoryHandle* directory, const std::string& name, std::string* text) {
  std::unique_ptr<FileHandle> file;
  int code = directory->OpenFile(name, &file);
  if (code != 0) return code;
  int64_t size = 0;
  code = file->Size(&size);
  if (code == 0) {
    text->resize(static_cast<size_t>(size));
    size_t got = 0;
    code = file->Read(text->data(), text->size(), &got);
    if (code == 0 && got != text->size()) code = dos::kReadFault;
  }
  int closed = file->Close();
  return code != 0 ? code : closed;
}

// Splits a spill file into its runs; false when it is damaged.
bool ParseRuns(std::string_view text, std::vector<SpilledRun>* runs) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\0', at);
    if (end == std::string_view::npos) return false;
    SpilledRun run;
    run.word = text.substr(at, end - at);
    run.key = SearchPieceKey(run.word);
    at = end + 1;
    uint32_t length = 0;
    if (!ReadVarint(text, &at, &run.first) || !ReadVarint(text, &at, &run.count) ||
        !ReadVarint(text, &at, &length) || length > text.size() - at)
      return false;
    run.deltas = text.substr(at, length);
    at += length;
    runs->push_back(run);
  }
  return true;
}

// Hands the spill files out to the threads that write them, in order, while
// the bytes of those being written stay within kFinishBytes. After a
// failure nothing more is handed out; the failure reported is that of the
// first file that failed, as when they are written one after another
// (every file before it was handed out, and is finished, before it).
class BucketQueue {
 public:
  explicit BucketQueue(const std::vector<size_t>& bytes) : bytes_(bytes), codes_(bytes.size(), 0) {}

  // The next file to write, or -1 when there is none.
  int Claim() {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] {
      return failed_ || next_ >= bytes_.size() || in_flight_ == 0 ||
             in_flight_ + bytes_[next_] <= kFinishBytes;
    });
    if (failed_ || next_ >= bytes_.size()) return -1;
    in_flight_ += bytes_[next_];
    return static_cast<int>(next_++);
  }

  void Done(int bucket, int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    in_flight_ -= bytes_[static_cast<size_t>(bucket)];
    codes_[static_cast<size_t>(bucket)] = code;
    if (code != 0) failed_ = true;
    room_.notify_all();
  }

  int FirstFailure() const {
    for (int code : codes_)
      if (code != 0) return code;
    return 0;
  }

 private:
  const std::vector<size_t>& bytes_;
  std::vector<int> codes_;
  std::mutex mutex_;
  std::condition_variable room_;
  size_t next_ = 0;
  size_t in_flight_ = 0;
  bool failed_ = false;
};

}  // namespace

void AppendBase36(uint32_t value, std::string* out) {
  char digits[8];
  int n = 0;
  do {
    uint32_t digit = value % 36;
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    value /= 36;
  } while (value != 0);
  while (n > 0) out->push_back(digits[--n]);
}

std::string SearchPieceFileName(std::string_view key, uint32_t block) {
  return std::string(key) + "-" + std::to_string(block) + ".js";
}

std::string SearchEntryTableName(uint32_t area, uint32_t block) {
  return std::to_string(area) + "-" + std::to_string(block) + ".js";
}

void SearchAreas::Add(uint32_t number, uint32_t entries) {
  areas_.push_back(Area{number, static_cast<uint32_t>(total_), entries});
  total_ += entries;
  highest_ = std::max(highest_, number);
  // As few blocks as give each about block_entries_ entries, at most
  // kMaxSearchBlocks: the page loads a piece of every block for each word.
  uint64_t wanted =
      std::clamp<uint64_t>((total_ + block_entries_ - 1) / block_entries_, 1, kMaxSearchBlocks);
  block_size_ = 1;
  while (highest_ / block_size_ + 1 > wanted) block_size_ *= 2;
}

std::vector<uint32_t> SearchAreas::Blocks() const {
  std::vector<uint32_t> blocks;
  for (const Area& area : areas_)
    if (area.entries > 0) blocks.push_back(BlockOf(area.number));
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  return blocks;
}

bool SearchAreas::Find(uint32_t ordinal, size_t from, size_t* area, uint32_t* place) const {
  auto holds = [&](size_t at) {
    return at < areas_.size() && ordinal >= areas_[at].first &&
           ordinal - areas_[at].first < areas_[at].entries;
  };
  // A word's ordinals ascend: mostly in the same area as the last, else in
  // one after it.
  if (!holds(from)) {
    if (from >= areas_.size() || ordinal < areas_[from].first) from = 0;
    auto after = std::upper_bound(areas_.begin() + static_cast<ptrdiff_t>(from), areas_.end(),
                                  ordinal, [](uint32_t n, const Area& a) { return n < a.first; });
    if (after == areas_.begin()) return false;
    from = static_cast<size_t>(after - areas_.begin()) - 1;
    if (!holds(from)) return false;
  }
  *area = from;
  *place = ordinal - areas_[from].first;
  return true;
}

SearchIndex::SearchIndex(DirectoryHandle* work, DirectoryHandle* pieces, size_t memory_budget,
                         int part)
    : work_(work), pieces_(pieces), budget_(memory_budget), part_(part) {}

std::string SearchIndex::SpillName(int bucket) const {
  return "spill-" + std::to_string(bucket) + "." + std::to_string(part_);
}

void SearchIndex::Add(uint32_t ordinal, std::string_view cp437) {
  if (slots_.empty()) slots_.assign(1 << 14, 0);
  ForEachSearchWord(cp437, [&](std::string_view word) { AddWord(ordinal, word); });
  if (held_ > budget_ || deltas_.Full()) Spill();
}

namespace {

constexpr size_t kChunk = 8;

size_t ChunksOf(size_t length) { return (length + kChunk - 1) / kChunk; }

uint64_t ChunkAt(const char* at) {
  uint64_t chunk;
  std::memcpy(&chunk, at, sizeof chunk);
  return chunk;
}

// The hash of a word zero-padded to whole chunks (ForEachSearchWord).
uint64_t HashWord(const char* word, size_t length) {
  uint64_t hash = length * 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < ChunksOf(length); ++i) {
    hash = (hash ^ ChunkAt(word + i * kChunk)) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 29);
}

bool SameChunks(const char* a, const char* b, size_t length) {
  uint64_t differ = 0;
  for (size_t i = 0; i < ChunksOf(length); ++i)
    differ |= ChunkAt(a + i * kChunk) ^ ChunkAt(b + i * kChunk);
  return differ == 0;
}

uint64_t TagOf(uint64_t hash) { return hash & 0xFFFFFFFF00000000ull; }

}  // namespace

void SearchIndex::AddWord(uint32_t ordinal, std::string_view word) {
  uint64_t hash = HashWord(word.data(), word.size());
  uint64_t tag = TagOf(hash);
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint64_t entry = slots_[slot];
    if (entry == 0) {
      NewWord(hash, word, slot, ordinal);
      return;
    }
    if (TagOf(entry) != tag) continue;
    Word& held = words_[(entry & 0xFFFFFFFFu) - 1];
    if (held.length != word.size() ||
        !SameChunks(text_.data() + held.text_at, word.data(), word.size()))
      continue;
    if (ordinal == held.last) return;  // the word again in the same entry
    AppendDelta(held, ordinal - held.last);
    held.last = ordinal;
    held.count += 1;
    return;
  }
}

void SearchIndex::NewWord(uint64_t hash, std::string_view word, size_t slot, uint32_t ordinal) {
  Word added;
  added.text_at = static_cast<uint32_t>(text_.size());
  added.length = static_cast<uint32_t>(word.size());
  added.first = added.last = ordinal;
  added.count = 1;
  text_.append(word.data(), ChunksOf(word.size()) * kChunk);
  words_.push_back(added);
  slots_[slot] = TagOf(hash) | words_.size();
  held_ += kWordOverhead + word.size();
  // At most half the slots in use keeps the probes short.
  if (words_.size() * 2 > slots_.size()) Grow();
}

void SearchIndex::AppendDelta(Word& held, uint32_t delta) {
  unsigned char bytes[5];
  size_t n = VarintBytes(delta, bytes);
  held_ += n;
  held.delta_bytes += static_cast<uint32_t>(n);
  for (size_t i = 0; i < n; ++i) {
    if (held.tail_used == held.tail_room) {
      uint32_t size = held.tail == kNoBlock ? DeltaBlocks::kFirstBlock
                                            : std::min<uint32_t>(2 * (held.tail_room + 4u),
                                                                 DeltaBlocks::kLargestBlock);
      held.tail = deltas_.Allocate(size, held.tail);
      if (held.head == kNoBlock) held.head = held.tail;
      held.tail_used = 0;
      held.tail_room = static_cast<uint16_t>(size - 4);
    }
    deltas_.At(held.tail)[4 + held.tail_used++] = static_cast<char>(bytes[i]);
  }
}

void SearchIndex::AppendDeltas(const Word& held, std::string* out) {
  uint32_t left = held.delta_bytes;
  uint32_t size = DeltaBlocks::kFirstBlock;
  for (uint32_t block = held.head; left > 0; block = deltas_.Next(block)) {
    uint32_t take = std::min(left, size - 4);
    out->append(deltas_.At(block) + 4, take);
    left -= take;
    size = std::min(2 * size, DeltaBlocks::kLargestBlock);
  }
}

uint32_t SearchIndex::DeltaBlocks::Allocate(uint32_t size, uint32_t tail) {
  if (pages_.empty()) {
    pages_.emplace_back(new char[kPageSize]);
  } else if (used_ + size > kPageSize) {
    ++page_;
    used_ = 0;
    if (page_ == pages_.size()) pages_.emplace_back(new char[kPageSize]);
  }
  uint32_t block = static_cast<uint32_t>(page_ << kPageBits) | used_;
  used_ += size;
  std::memcpy(At(block), &kNoBlock, 4);
  if (tail != kNoBlock) std::memcpy(At(tail), &block, 4);
  return block;
}

uint32_t SearchIndex::DeltaBlocks::Next(uint32_t block) {
  uint32_t next;
  std::memcpy(&next, At(block), 4);
  return next;
}

void SearchIndex::Grow() {
  std::vector<uint64_t> slots(slots_.size() * 2, 0);
  size_t mask = slots.size() - 1;
  for (uint32_t index = 1; index <= words_.size(); ++index) {
    const Word& held = words_[index - 1];
    uint64_t hash = HashWord(text_.data() + held.text_at, held.length);
    size_t slot = hash & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = TagOf(hash) | index;
  }
  slots_.swap(slots);
}

void SearchIndex::Spill() {
  if (spills_.empty()) {
    for (int bucket = 0; bucket < kSpillFiles; ++bucket) {
      spills_.push_back(std::make_unique<SiteFile>(kSpillBuffer));
      spills_.back()->Create(work_, SpillName(bucket));
    }
    spilled_bytes_.assign(kSpillFiles, 0);
  }
  std::string record;
  for (const Word& held : words_) {
    std::string_view word = std::string_view(text_).substr(held.text_at, held.length);
    record.assign(word);
    record.push_back('\0');
    AppendVarint(held.first, &record);
    AppendVarint(held.count, &record);
    AppendVarint(held.delta_bytes, &record);
    AppendDeltas(held, &record);
    int bucket = BucketOf(SearchPieceKey(word));
    spills_[bucket]->Write(record);
    spilled_bytes_[bucket] += record.size();
  }
  words_.clear();
  text_.clear();
  deltas_.Clear();
  std::fill(slots_.begin(), slots_.end(), 0);
  held_ = 0;
}

int SearchIndex::Finish(const SearchAreas& areas) {
  EndPass();
  return WritePieces({this}, areas, ThreadBudget(), nullptr);
}

int SearchIndex::EndPass() {
  Spill();
  for (auto& spill : spills_) {
    int code = spill->Close();
    if (failure_ == 0) failure_ = code;
  }
  spills_.clear();
  // What the pass held is not needed any more.
  std::vector<Word>().swap(words_);
  std::string().swap(text_);
  std::vector<uint64_t>().swap(slots_);
  deltas_.Release();
  return failure_;
}

int SearchIndex::WritePieces(const std::vector<SearchIndex*>& parts, const SearchAreas& areas,
                             const ThreadBudget& threads, SearchPieceBlocks* written) {
  int failure = 0;
  for (const SearchIndex* part : parts)
    if (failure == 0) failure = part->failure_;
  if (failure == 0) failure = WriteBuckets(parts, areas, threads, written);
  for (const SearchIndex* part : parts)
    for (int bucket = 0; bucket < kSpillFiles; ++bucket)
      part->work_->Delete(part->SpillName(bucket));
  return failure;
}

// The spill files are independent: each holds whole pieces.
int SearchIndex::WriteBuckets(const std::vector<SearchIndex*>& parts, const SearchAreas& areas,
                              const ThreadBudget& budget, SearchPieceBlocks* written) {
  const SearchIndex& first = *parts.front();
  bool shared = first.work_->ThreadSafe() && first.pieces_->ThreadSafe();
  int threads = shared ? budget.Helpers(kMaxFinishThreads) + 1 : 1;
  std::vector<size_t> bytes(kSpillFiles, 0);
  for (const SearchIndex* part : parts)
    for (size_t bucket = 0; bucket < part->spilled_bytes_.size(); ++bucket)
      bytes[bucket] += part->spilled_bytes_[bucket];
  BucketQueue queue(bytes);
  // Each writer takes files from the queue until it is empty; the calling
  // thread is one of them, and where the system refuses threads it takes
  // them all.
  WorkerCrew crew(threads - 1, budget.starter());
  // Each spill file's pieces apart, since they are written on several
  // threads; a key's pieces are all in one.
  std::vector<SearchPieceBlocks> pieces(kSpillFiles);
  crew.Run(static_cast<size_t>(threads), [&parts, &areas, &queue, &pieces](size_t) {
    for (int bucket; (bucket = queue.Claim()) >= 0;)
      queue.Done(bucket, WriteBucket(parts, areas, bucket, &pieces[static_cast<size_t>(bucket)]));
  });
  if (written != nullptr) {
    for (SearchPieceBlocks& bucket : pieces) written->merge(bucket);
  }
  return queue.FirstFailure();
}

namespace {

// Calls `take` with the ordinals of the runs [begin, end) of one word,
// merged, each once, in ascending order. False when a run is damaged.
template <typename Take>
bool MergeOrdinals(const SpilledRun* begin, const SpilledRun* end, Take take) {
  // Each run is in ascending order; the runs of different parts
  // interleave, so the word's runs are merged.
  std::vector<RunCursor> cursors;
  // The next ordinal of each run, smallest first; ties in run order.
  std::priority_queue<std::pair<uint32_t, size_t>, std::vector<std::pair<uint32_t, size_t>>,
                      std::greater<>>
      merge;
  for (const SpilledRun* run = begin; run != end; ++run) {
    cursors.push_back(RunCursor{run});
    if (cursors.back().Next()) merge.emplace(cursors.back().ordinal, cursors.size() - 1);
  }
  uint32_t last = 0;
  bool first_ordinal = true;
  auto once = [&](uint32_t ordinal) {
    // A spill between two texts of one entry leaves the entry at the end
    // of one run and the start of the next.
    if (!first_ordinal && ordinal == last) return;
    first_ordinal = false;
    last = ordinal;
    take(ordinal);
  };
  while (!merge.empty()) {
    auto [ordinal, from] = merge.top();
    merge.pop();
    // The run goes on alone up to where another run is next: the parts
    // take whole batches of entries, so runs interleave in long stretches.
    uint32_t bound = merge.empty() ? UINT32_MAX : merge.top().first;
    RunCursor& cursor = cursors[from];
    once(ordinal);
    while (cursor.Next()) {
      if (cursor.ordinal > bound) {
        merge.emplace(cursor.ordinal, from);
        break;
      }
      once(cursor.ordinal);
    }
    if (cursor.damaged) return false;
  }
  return true;
}

// The files of one piece, a file per block of areas, each made when the
// first word with an entry in its block comes; each word's postings go to
// the files of the blocks of its entries' areas.
class PieceFiles {
 public:
  PieceFiles(DirectoryHandle* pieces, const std::string& key, const SearchAreas& areas)
      : pieces_(pieces), key_(key), areas_(areas) {}

  void StartWord(std::string_view word) {
    word_ = word;
    ++serial_;
    touched_.clear();
    area_ = 0;
  }

  void Take(uint32_t ordinal) {
    size_t area = 0;
    uint32_t place = 0;
    // Every ordinal is an entry of an area; one that is not has nothing to
    // show.
    if (!areas_.Find(ordinal, area_, &area, &place)) return;
    area_ = area;
    uint32_t number = areas_.Number(area);
    Block& block = BlockFor(areas_.BlockOf(number));
    std::string& out = block.out;
    if (block.serial != serial_) {
      block.serial = serial_;
      touched_.push_back(&block);
      if (block.words++ > 0) out.push_back(',');
      out.push_back('"');
      AppendWebText(word_, &out);  // letters and digits only: nothing to escape
      out.append("\":\"");
      block.area = area;
      AppendArea(number, 0, place, &out, false);
    } else if (block.area != area) {
      AppendArea(number, areas_.Number(block.area), place, &out, true);
      block.area = area;
    } else {
      out.push_back(',');
      AppendBase36(place - block.place, &out);
    }
    block.place = place;
    if (out.size() > kPieceChunk) {
      block.file.Write(out);
      out.clear();
    }
  }

  void EndWord() {
    for (Block* block : touched_) block->out.push_back('"');
  }

  // The blocks it has a file of, ascending.
  std::vector<uint32_t> Blocks() const {
    std::vector<uint32_t> blocks;
    for (const auto& [number, block] : blocks_) blocks.push_back(number);
    std::sort(blocks.begin(), blocks.end());
    return blocks;
  }

  // Closes every file; returns 0 or the first failure.
  int Close() {
    int failure = 0;
    for (auto& [number, block] : blocks_) {
      block->out.append("});\n");
      block->file.Write(block->out);
      int code = block->file.Close();
      if (failure == 0) failure = code;
    }
    return failure;
  }

 private:
  // A piece's words go out in chunks of about this size, straight from
  // its own text: a piece may have a file open for every block.
  static constexpr size_t kPieceChunk = 16 * 1024;

  struct Block {
    SiteFile file{1};
    std::string out;
    uint64_t serial = 0;  // of the word it holds last
    uint32_t words = 0;
    size_t area = 0;  // the last entry's area and place
    uint32_t place = 0;
  };

  // An area's number as its difference from the word's last area in the
  // block, which is negative only where the listing goes group by group.
  static void AppendArea(uint32_t number, uint32_t last, uint32_t place, std::string* out,
                         bool more) {
    if (more) out->push_back(';');
    if (number < last) out->push_back('-');
    AppendBase36(number < last ? last - number : number - last, out);
    out->push_back(':');
    AppendBase36(place, out);
  }

  Block& BlockFor(uint32_t number) {
    for (auto& [held, block] : blocks_)
      if (held == number) return *block;
    blocks_.emplace_back(number, std::make_unique<Block>());
    Block& block = *blocks_.back().second;
    block.file.Create(pieces_, SearchPieceFileName(key_, number));
    block.out = "felmPiece(\"" + key_ + "\"," + std::to_string(number) + ",{";
    return block;
  }

  DirectoryHandle* pieces_;
  const std::string& key_;
  const SearchAreas& areas_;
  // Few: at most kMaxSearchBlocks.
  std::vector<std::pair<uint32_t, std::unique_ptr<Block>>> blocks_;
  std::vector<Block*> touched_;  // by the current word
  std::string_view word_;
  uint64_t serial_ = 0;
  size_t area_ = 0;  // of the current word's last entry
};

// One piece: the runs [begin, end), all of its key, sorted by word.
int WritePiece(DirectoryHandle* pieces, const SearchAreas& areas, const SpilledRun* begin,
               const SpilledRun* end, SearchPieceBlocks* written) {
  PieceFiles files(pieces, begin->key, areas);
  for (const SpilledRun* run = begin; run != end;) {
    std::string_view word = run->word;
    const SpilledRun* word_end = run;
    while (word_end != end && word_end->word == word) ++word_end;
    files.StartWord(word);
    if (!MergeOrdinals(run, word_end, [&](uint32_t ordinal) { files.Take(ordinal); })) {
      files.Close();
      return dos::kReadFault;
    }
    files.EndWord();
    run = word_end;
  }
  (*written)[begin->key] = files.Blocks();
  return files.Close();
}

}  // namespace

int SearchIndex::WriteBucket(const std::vector<SearchIndex*>& parts, const SearchAreas& areas,
                             int bucket, SearchPieceBlocks* written) {
  std::vector<std::string> texts(parts.size());
  std::vector<SpilledRun> runs;
  for (size_t p = 0; p < parts.size(); ++p) {
    const SearchIndex& part = *parts[p];
    if (int code = ReadWhole(part.work_, part.SpillName(bucket), &texts[p])) return code;
    if (!ParseRuns(texts[p], &runs)) return dos::kReadFault;
  }
  // Runs of one word go in the order of their ordinals: within a part the
  // order they were spilled in, across parts by their first. The words of
  // a piece go in byte order, so that the words a prefix begins lie side
  // by side.
  std::stable_sort(runs.begin(), runs.end(), [](const SpilledRun& a, const SpilledRun& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.word != b.word) return a.word < b.word;
    return a.first < b.first;
  });
  DirectoryHandle* pieces = parts.front()->pieces_;
  for (size_t i = 0; i < runs.size();) {
    size_t end = i;
    while (end < runs.size() && runs[end].key == runs[i].key) ++end;
    if (int code = WritePiece(pieces, areas, runs.data() + i, runs.data() + end, written))
      return code;
    i = end;
  }
  return 0;
}

}  // namespace felm
