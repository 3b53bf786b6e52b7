/*
 * Sorts rows newest first, keeping rows of equal date in the order they were added. Add collects
 * rows in memory and, past the budget, writes them as sorted runs to one work file; Sort then
 * prepares either the memory or a merge of the runs, and Next hands out one row per call. The
 * calls must come in that order. Next returns false both at the end and after a failure, so the
 * caller needs the code from Finish to tell them apart.
 */
#include "web/new_file_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_errors.h"

namespace felm {
namespace {

// A DOS date and time orders as its unsigned value.
uint32_t Order(DosDateTime date) { return static_cast<uint32_t>(date); }

// A row in a run: its date and length, 4 bytes each, then its bytes.
constexpr size_t kRowHead = 8;
// What the runs' buffers may hold together while they are merged, and the
// least each reads at a time.
constexpr size_t kMergeMemory = 4 * 1024 * 1024;
// With 16 runs or fewer each reads 256 KB at a time. Above 512 runs the least size applies, and
// the buffers together may pass kMergeMemory.
constexpr size_t kLeastRead = 8 * 1024;
constexpr size_t kMostRead = 256 * 1024;

// Writes the low byte first, whatever the machine: 258 becomes the bytes 2, 1, 0, 0. GetWord reads
// the same order back.
void PutWord(uint32_t value, std::string* out) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetWord(const char* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

bool NewFileRows::Later::operator()(size_t a, size_t b) const {
  // The priority queue hands out the greatest: the newest, then the lower
  // run, whose rows came first.
  const Run& x = (*runs)[a];
  const Run& y = (*runs)[b];
  // True means that `a` comes out after `b`. The heap relies on these dates, so a run's date may
  // change only while its index is out of heads_.
  if (Order(x.date) != Order(y.date)) return Order(x.date) < Order(y.date);
  return a > b;
}

NewFileRows::NewFileRows(DirectoryHandle* work, std::string name, size_t memory_budget)
    : work_(work), name_(std::move(name)), budget_(memory_budget) {}

// Closes and deletes the work file even when the caller stopped before the last row.
NewFileRows::~NewFileRows() { Finish(); }

void NewFileRows::Add(DosDateTime date, std::string_view row) {
  pending_.push_back({date, static_cast<uint32_t>(row.size()), text_.size()});
  text_.append(row);
  ++count_;
  // Only the rows' bytes count against the budget. With a budget of 1000 and rows of 400 bytes,
  // the third row brings 1200 and starts a spill.
  if (text_.size() > budget_ && work_ != nullptr && failure_ == 0) Keep(SpillPending());
}

void NewFileRows::SortPending() {
  // The sort must be stable: together with the lower run winning ties in the merge, it keeps equal
  // dates in the order of Add.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    return Order(a.date) > Order(b.date);
  });
}

int NewFileRows::SpillPending() {
  if (!file_) {
    int code = work_->CreateFile(name_, &file_);
    if (code != 0) return code;
  }
  SortPending();
  std::string out;
  out.reserve(text_.size() + kRowHead * pending_.size());
  for (const Pending& row : pending_) {
    PutWord(static_cast<uint32_t>(row.date), &out);
    PutWord(row.length, &out);
    out.append(text_, row.at, row.length);
  }
  int code = file_->Write(out.data(), out.size());
  if (code != 0) return code;
  // The run is recorded only once its bytes are written, so a failed write leaves no run behind
  // and the rows stay pending.
  Run run;
  run.next = spilled_;
  run.end = spilled_ + out.size();
  runs_.push_back(std::move(run));
  spilled_ += out.size();
  pending_.clear();
  text_.clear();
  return 0;
}

int NewFileRows::Sort() {
  if (failure_ != 0) return failure_;
  if (runs_.empty()) {
    SortPending();
    return 0;
  }
  if (!pending_.empty()) Keep(SpillPending());
  // The rows are all in the work file: the memory goes to the merge.
  std::vector<Pending>().swap(pending_);
  std::string().swap(text_);
  if (failure_ != 0) return failure_;
  read_size_ = std::clamp(kMergeMemory / runs_.size(), kLeastRead, kMostRead);
  for (size_t r = 0; r < runs_.size(); ++r) {
    if (LoadHead(runs_[r])) heads_.push(r);
  }
  return failure_;
}

// Makes at least `size` unread bytes available from run.used on. It may move the buffer's
// contents, so pointers into the buffer don't survive a call.
bool NewFileRows::Fill(Run& run, size_t size) {
  size_t held = run.buffer.size() - run.used;
  if (held >= size) return true;
  run.buffer.erase(0, run.used);
  run.used = 0;
  const uint64_t left = run.end - run.next;
  // Reads ahead by read_size_, or more for a row longer than that, but never past the run's end,
  // where the next run's rows begin.
  const size_t want = static_cast<size_t>(std::min<uint64_t>(left, std::max(read_size_, size - held)));
  if (want < size - held) {
    Keep(dos::kDiskReadError);  // the run is cut short
    return false;
  }
  size_t at = run.buffer.size();
  run.buffer.resize(at + want);
  // All runs share one file handle, so the position must be set again before each refill.
  int code = file_->Seek(static_cast<int64_t>(run.next));
  size_t done = 0;
  while (code == 0 && done < want) {
    size_t got = 0;
    code = file_->Read(run.buffer.data() + at + done, want - done, &got);
    if (code == 0 && got == 0) code = dos::kDiskReadError;  // cut short under the run
    done += got;
  }
  Keep(code);
  run.next += done;
  return code == 0;
}

// Loads the run's next row so that its date can compete in the heap. False means the run is used
// up or a read failed.
bool NewFileRows::LoadHead(Run& run) {
  if (run.used == run.buffer.size() && run.next == run.end) {
    std::string().swap(run.buffer);  // the run is done
    return false;
  }
  if (!Fill(run, kRowHead)) return false;
  const char* head = run.buffer.data() + run.used;
  run.date = static_cast<DosDateTime>(GetWord(head));
  run.length = GetWord(head + 4);
  run.used += kRowHead;
  // The head is decoded before this call because the refill may discard it.
  return Fill(run, run.length);
}

bool NewFileRows::Next(DosDateTime* date, std::string* row) {
  if (failure_ != 0) return false;
  if (runs_.empty()) {
    if (next_pending_ == pending_.size()) return false;
    const Pending& next = pending_[next_pending_++];
    *date = next.date;
    row->assign(text_, next.at, next.length);
    return true;
  }
  if (heads_.empty()) return false;
  const size_t r = heads_.top();
  heads_.pop();
  Run& run = runs_[r];
  *date = run.date;
  row->assign(run.buffer, run.used, run.length);
  // The row is copied out first, since loading the next head may drop these bytes from the buffer.
  run.used += run.length;
  if (LoadHead(run)) heads_.push(r);
  return failure_ == 0;
}

int NewFileRows::Finish() {
  // Without an open work file there is nothing to clean up, which also makes a second call
  // harmless.
  if (!file_) return failure_;
  int code = file_->Close();
  file_.reset();
  int removed = work_->Delete(name_);
  Keep(code);
  Keep(removed);
  return failure_;
}

}  // namespace felm
