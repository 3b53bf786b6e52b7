#include "lists/search_index.h"

#include <algorithm>

#include "lists/search_words.h"
#include "lists/web_text.h"
#include "platform/dos_errors.h"

namespace felm {
namespace {

// What a word costs in memory besides its deltas: the map's node, the key
// and the record.
constexpr size_t kWordOverhead = 96;
constexpr size_t kSpillBuffer = 16 * 1024;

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

void SearchIndex::AddWord(uint32_t ordinal, std::string_view word) {
  auto [it, added] = words_.try_emplace(std::string(word));
  Postings& postings = it->second;
  if (added) {
    postings.first = postings.last = ordinal;
    postings.count = 1;
    held_ += kWordOverhead + word.size();
    return;
  }
  if (ordinal == postings.last) return;  // the word again in the same entry
  size_t before = postings.deltas.size();
  AppendVarint(ordinal - postings.last, &postings.deltas);
  held_ += postings.deltas.size() - before;
  postings.last = ordinal;
  postings.count += 1;
}

void SearchIndex::Spill() {
  if (spills_.empty()) {
    for (int bucket = 0; bucket < kSpillFiles; ++bucket) {
      spills_.push_back(std::make_unique<SiteFile>(files_, kSpillBuffer));
      spills_.back()->Create(SpillName(bucket));
    }
  }
  std::string record;
  for (auto& [word, postings] : words_) {
    record.assign(word);
    record.push_back('\0');
    AppendVarint(postings.first, &record);
    AppendVarint(postings.count, &record);
    AppendVarint(static_cast<uint32_t>(postings.deltas.size()), &record);
    record.append(postings.deltas);
    spills_[BucketOf(SearchPieceKey(word))]->Write(record);
  }
  words_.clear();
  held_ = 0;
}

int SearchIndex::Finish() {
  Spill();
  for (auto& spill : spills_) {
    int code = spill->Close();
    if (failure_ == 0) failure_ = code;
  }
  for (int bucket = 0; bucket < kSpillFiles && failure_ == 0; ++bucket) failure_ = WriteBucket(bucket);
  for (int bucket = 0; bucket < kSpillFiles; ++bucket) files_->Delete(SpillName(bucket));
  spills_.clear();
  return failure_;
}

int SearchIndex::WriteBucket(int bucket) {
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
