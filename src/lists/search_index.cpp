#include "lists/search_index.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "lists/search_words.h"
#include "lists/web_text.h"
#include "platform/dos_errors.h"
#include "platform/usable_cores.h"

namespace felm {
namespace {

// What a word costs in memory besides its deltas: the map's node, the key
// and the record.
constexpr size_t kWordOverhead = 96;
constexpr size_t kSpillBuffer = 16 * 1024;
// The work files are read whole, one per thread; the threads together hold
// at most this much of them (or one file, however large), so that the end
// of the run needs little more memory than the pass did.
constexpr int kMaxFinishThreads = 4;
constexpr size_t kFinishBytes = 4 * 1024 * 1024;

void AppendVarint(uint32_t value, std::string* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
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

int ReadWhole(FileSystem* files, const std::string& name, std::string* text) {
  std::unique_ptr<FileHandle> file;
  int code = files->Open(name, OpenMode::kRead, &file);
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

SearchIndex::SearchIndex(FileSystem* files, std::string work, std::string pieces,
                         size_t memory_budget)
    : files_(files), work_(std::move(work)), pieces_(std::move(pieces)), budget_(memory_budget) {}

std::string SearchIndex::SpillName(int bucket) const {
  return work_ + "/spill-" + std::to_string(bucket);
}

void SearchIndex::Add(uint32_t ordinal, std::string_view cp437) {
  ForEachSearchWord(cp437, [&](std::string_view word) { AddWord(ordinal, word); });
  if (held_ > budget_) Spill();
}

namespace {

uint64_t HashWord(std::string_view word) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

void SearchIndex::AddWord(uint32_t ordinal, std::string_view word) {
  if (slots_.empty()) slots_.assign(1 << 14, 0);
  uint64_t hash = HashWord(word);
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint32_t index = slots_[slot];
    if (index == 0) {
      NewWord(hash, word, slot);
      Word& added = words_.back();
      added.first = added.last = ordinal;
      added.count = 1;
      return;
    }
    Word& held = words_[index - 1];
    if (held.hash != hash || std::string_view(text_).substr(held.text_at, held.length) != word)
      continue;
    if (ordinal == held.last) return;  // the word again in the same entry
    size_t before = held.deltas.size();
    AppendVarint(ordinal - held.last, &held.deltas);
    held_ += held.deltas.size() - before;
    held.last = ordinal;
    held.count += 1;
    return;
  }
}

SearchIndex::Word& SearchIndex::NewWord(uint64_t hash, std::string_view word, size_t slot) {
  Word added;
  added.hash = hash;
  added.text_at = static_cast<uint32_t>(text_.size());
  added.length = static_cast<uint32_t>(word.size());
  text_.append(word);
  words_.push_back(std::move(added));
  slots_[slot] = static_cast<uint32_t>(words_.size());
  held_ += kWordOverhead + word.size();
  // At most half the slots in use keeps the probes short.
  if (words_.size() * 2 > slots_.size()) Grow();
  return words_.back();
}

void SearchIndex::Grow() {
  std::vector<uint32_t> slots(slots_.size() * 2, 0);
  size_t mask = slots.size() - 1;
  for (uint32_t index = 1; index <= words_.size(); ++index) {
    size_t slot = words_[index - 1].hash & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = index;
  }
  slots_.swap(slots);
}

void SearchIndex::Spill() {
  if (spills_.empty()) {
    for (int bucket = 0; bucket < kSpillFiles; ++bucket) {
      spills_.push_back(std::make_unique<SiteFile>(files_, kSpillBuffer));
      spills_.back()->Create(SpillName(bucket));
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
    AppendVarint(static_cast<uint32_t>(held.deltas.size()), &record);
    record.append(held.deltas);
    int bucket = BucketOf(SearchPieceKey(word));
    spills_[bucket]->Write(record);
    spilled_bytes_[bucket] += record.size();
  }
  words_.clear();
  text_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
  held_ = 0;
}

int SearchIndex::Finish() {
  Spill();
  for (auto& spill : spills_) {
    int code = spill->Close();
    if (failure_ == 0) failure_ = code;
  }
  // What the pass held is not needed any more.
  std::vector<Word>().swap(words_);
  std::string().swap(text_);
  std::vector<uint32_t>().swap(slots_);
  if (failure_ == 0) failure_ = WriteBuckets();
  for (int bucket = 0; bucket < kSpillFiles; ++bucket) files_->Delete(SpillName(bucket));
  spills_.clear();
  return failure_;
}

// The spill files are independent: each holds whole pieces.
int SearchIndex::WriteBuckets() {
  int threads = files_->ThreadSafe() ? std::min(UsableCores(), kMaxFinishThreads) : 1;
  BucketQueue queue(spilled_bytes_);
  auto work = [this, &queue] {
    for (int bucket; (bucket = queue.Claim()) >= 0;) queue.Done(bucket, WriteBucket(bucket));
  };
  // The calling thread writes too. A process limit or little address space
  // can refuse threads; the others then do the work.
  std::vector<std::thread> helpers;
  try {
    for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  return queue.FirstFailure();
}

int SearchIndex::WriteBucket(int bucket) const {
  std::string text;
  if (int code = ReadWhole(files_, SpillName(bucket), &text)) return code;
  std::vector<SpilledRun> runs;
  if (!ParseRuns(text, &runs)) return dos::kReadFault;
  // Runs of one word stay in the order they were spilled, which is the
  // order of their ordinals.
  std::stable_sort(runs.begin(), runs.end(), [](const SpilledRun& a, const SpilledRun& b) {
    return a.key != b.key ? a.key < b.key : a.word < b.word;
  });
  SiteFile piece(files_);
  std::string out;
  for (size_t i = 0; i < runs.size();) {
    const std::string& key = runs[i].key;
    piece.Create(pieces_ + "/" + key + ".js");
    piece.Write("felmPiece(\"" + key + "\",{");
    bool first_word = true;
    while (i < runs.size() && runs[i].key == key) {
      std::string_view word = runs[i].word;
      out.clear();
      if (!first_word) out.push_back(',');
      first_word = false;
      out.push_back('"');
      AppendWebText(word, &out);  // letters and digits only: nothing to escape
      out.append("\":\"");
      uint32_t last = 0;
      bool first_ordinal = true;
      for (; i < runs.size() && runs[i].key == key && runs[i].word == word; ++i) {
        const SpilledRun& run = runs[i];
        uint32_t ordinal = run.first;
        size_t at = 0;
        for (uint32_t n = 0; n < run.count; ++n) {
          if (n > 0) {
            uint32_t delta = 0;
            if (!ReadVarint(run.deltas, &at, &delta)) return dos::kReadFault;
            ordinal += delta;
          }
          // A spill between two texts of one entry leaves the entry at the
          // end of one run and the start of the next.
          if (!first_ordinal && ordinal == last) continue;
          if (!first_ordinal) out.push_back(',');
          AppendBase36(first_ordinal ? ordinal : ordinal - last, &out);
          first_ordinal = false;
          last = ordinal;
        }
        if (out.size() > 64 * 1024) {
          piece.Write(out);
          out.clear();
        }
      }
      out.push_back('"');
      piece.Write(out);
    }
    piece.Write("});\n");
    if (int code = piece.Close()) return code;
  }
  return 0;
}

}  // namespace felm
