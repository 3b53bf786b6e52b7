#include "lists/description_reader.h"

#include <algorithm>

#include "errors/error_texts.h"
#include "lists/list_stops.h"
#include "platform/dos_errors.h"
#include "radata/layout.h"
#include "support/file_helpers.h"
#include "support/text.h"

namespace felm {

namespace {
constexpr size_t kRecordSize = layout::fdb_header::kRecordSize;

// One entry writes at most about 10 KB into each of the two lists (8,192
// description bytes, indentation and line ends), so 255 entries write less
// than 6 MB. A reading with more than 8 MB above the limit therefore still
// holds for the next 255 entries as far as the lists are concerned; closer
// to the limit every entry reads it again. Whatever else fills the disk in
// the meantime makes the list writes fail, and a failed list is never
// published.
constexpr int kTrustedEntries = 255;
constexpr int64_t kTrustMargin = 8 * 1024 * 1024;
constexpr int64_t kDiskFullLimit = 32768;
constexpr const char* kEndsEarly = "ends before the header's description pointers need";
}  // namespace

DescriptionReader::DescriptionReader(ListRunContext* context, AreaEvents* events)
    : context_(context),
      direct_events_(context),
      events_(events != nullptr ? events : &direct_events_),
      header_(context->files, context->io),
      text_(context->files, context->io) {
  // An area file that is a link could publish any file the run may read.
  header_.RefuseLinks();
  text_.RefuseLinks();
}

void DescriptionReader::NoteProblem(const std::string& file, std::string reason) {
  if (!problem_file_.empty()) return;
  problem_file_ = file;
  problem_reason_ = std::move(reason);
}

bool DescriptionReader::Open(uint32_t area) {
  const std::string& base = context_->file_base_directory;
  problem_file_.clear();
  problem_reason_.clear();
  stopped_ = false;
  header_.Assign(FdbHeaderPath(base, area));
  // The open is the area's probe: a missing header file skips the area
  // without a word, one that exists but does not open is a problem. A code
  // left by an earlier operation must not decide it. Shared locks: a
  // compaction by another run holds the area's files exclusively while it
  // switches them.
  context_->io->Take();
  header_.Reset(OpenMode::kRead, share_);
  if (StopWhenLocked(header_.name())) return false;
  if (!header_.is_open()) {
    int code = context_->io->pending();
    if (code != dos::kFileNotFound && code != dos::kPathNotFound)
      NoteProblem(header_.name(), std::string(ErrorText(static_cast<unsigned>(code))));
    return false;
  }
  // Only whole records count: a short record at the end is not an entry.
  record_count_ = header_.is_open() ? header_.Size() / static_cast<int64_t>(kRecordSize) : 0;
  records_read_ = 0;
  current_ = 0;
  if (record_count_ == 0) {
    if (header_.is_open()) header_.Close();
    return false;
  }
  header_.ReadRecord(records_[current_].bytes.data(), kRecordSize);
  records_read_ = 1;
  text_path_ = FdbTextPath(base, area);
  text_.Assign(text_path_);
  int earlier = context_->io->Take();
  text_.Reset(OpenMode::kRead, share_);
  if (StopWhenLocked(text_path_)) return false;
  int code = context_->io->pending();
  if (!text_.is_open())
    NoteProblem(text_path_, std::string(ErrorText(static_cast<unsigned>(code))));
  context_->io->Fail(earlier);
  return true;
}

bool DescriptionReader::StopWhenLocked(const std::string& path) {
  if (context_->io->pending() != dos::kSharingViolation) return false;
  Close();
  events_->StopLocked(context_->io->Take(), path);
  stopped_ = true;
  return true;
}

void DescriptionReader::Close() {
  if (header_.is_open()) header_.Close();
  if (text_.is_open()) text_.Close();
}

void DescriptionReader::CheckFreeSpace() {
  events_->CheckInterrupt();
  if (trusted_entries_ > 0) {
    --trusted_entries_;
    return;
  }
  int64_t free_bytes = DiskFreeBytes(*context_->files);
  if (IsDiskAlmostFull(free_bytes)) {
    events_->StopDiskFull();
    stopped_ = true;
    return;
  }
  trusted_entries_ = free_bytes > kDiskFullLimit + kTrustMargin ? kTrustedEntries : 0;
}

const FdbHeader& DescriptionReader::ReadWithSuccessor() {
  CheckFreeSpace();
  const FdbHeader& entry = records_[current_];
  if (stopped_) return entry;
  FdbHeader& next = records_[1 - current_];
  header_.ReadRecord(next.bytes.data(), kRecordSize);
  ++records_read_;
  int32_t pointer = entry.description_pointer();
  int32_t next_pointer = next.description_pointer();
  if (next_pointer < pointer || pointer < 0 || next_pointer < 0) {
    Close();
    events_->StopUnpacked(text_path_);
    stopped_ = true;
    return entry;
  }
  ReadDescription(static_cast<int64_t>(next_pointer) - pointer);
  current_ = 1 - current_;
  return entry;
}

const FdbHeader& DescriptionReader::ReadLast() {
  CheckFreeSpace();
  const FdbHeader& entry = records_[current_];
  if (stopped_) return entry;
  // A negative pointer means no description; it must never read the text
  // from where the file stands.
  int32_t pointer = entry.description_pointer();
  int64_t length = text_.is_open() ? text_.Size() - pointer : 0;
  if (length < 0) NoteProblem(text_path_, kEndsEarly);
  if (pointer < 0) length = 0;
  ReadDescription(length);
  return entry;
}

void DescriptionReader::ReadDescription(int64_t length) {
  used_ = 0;
  if (length <= 0 || !text_.is_open()) return;
  size_t wanted = static_cast<size_t>(std::min<int64_t>(length, kBufferSize));
  int earlier = context_->io->Take();
  size_t got = text_.ReadBlock(buffer_.data(), wanted);
  if (got < wanted) {
    int code = context_->io->pending();
    NoteProblem(text_path_,
                code != 0 ? std::string(ErrorText(static_cast<unsigned>(code))) : kEndsEarly);
    context_->io->Fail(dos::kDiskReadError);
  }
  if (context_->io->ok()) context_->io->Fail(earlier);
  // The bytes past the buffer are read (skipped) too, so that the file stays
  // in step with the header records.
  bool capped = length > static_cast<int64_t>(wanted);
  if (capped) text_.Skip(length - static_cast<int64_t>(wanted));
  bool followed = capped || (got == wanted && text_.Position() < text_.Size());
  used_ = UsedLength(std::string_view(buffer_.data(), got), followed);
}

size_t DescriptionReader::UsedLength(std::string_view bytes, bool followed) {
  // The last byte of a description is the zero that ends it. One that runs
  // to the end of the description file (the last one, or one cut short
  // there) may have no zero byte, and then every byte is text; one followed
  // by another loses its last byte, whatever it is, as the pointers say
  // where the zero stands.
  size_t length = bytes.size();
  if (length > 0 && (followed || bytes[length - 1] == '\0')) --length;
  // A description ends at its first zero byte: what an unpacked file base
  // holds behind it is not this entry's text.
  return BeforeZero(bytes.substr(0, length)).size();
}

}  // namespace felm
