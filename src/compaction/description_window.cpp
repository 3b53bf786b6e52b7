#include "compaction/description_window.h"

#include <algorithm>
#include <cstring>

namespace felm {

DescriptionWindow::DescriptionWindow(CompactionContext* context, DosFile* file, int64_t size,
                                     std::vector<char>* whole)
    : context_(context), size_(size), side_file_(context->files, context->io) {
  stream_.file = file;
  side_.file = &side_file_;
  side_file_.Assign(file->name());
  side_file_.RefuseLinks();
  if (size_ <= kWholeSize) {
    if (whole == nullptr) whole = &stream_.own;
    stream_.bytes = whole;
    if (whole->size() < static_cast<size_t>(size_)) whole->resize(static_cast<size_t>(size_));
  } else {
    stream_.own.resize(kStreamSize);
    stream_.bytes = &stream_.own;
    side_.own.resize(kJumpSize);
  }
  side_.bytes = &side_.own;
}

DescriptionWindow::Window& DescriptionWindow::Choose(int64_t pointer) {
  if (stream_.Holds(pointer)) return stream_;
  if (side_.Holds(pointer)) return side_;
  // At or a little ahead of the large window: the file read on in order.
  if (stream_.length == 0 ||
      (pointer >= stream_.start && pointer < stream_.end() + static_cast<int64_t>(kStreamSize)))
    return stream_;
  if (!side_file_.is_open()) {
    // The area's handle holds the lock; this one only reads along.
    side_file_.Reset(OpenMode::kRead);
    context_->Check(side_file_.name());
  }
  return side_;
}

void DescriptionWindow::Load(Window& window, int64_t position) {
  // The whole file, once.
  const bool whole = size_ <= kWholeSize;
  if (whole) position = 0;
  if (window.file->Position() != position) {
    window.file->Seek(position);
    context_->Check(window.file->name());
  }
  window.start = position;
  const size_t wanted = whole ? static_cast<size_t>(size_) : window.bytes->size();
  window.length = window.file->ReadBlock(window.bytes->data(), wanted);
  context_->Check(window.file->name());
}

int64_t DescriptionWindow::Pass(int64_t pointer, DosFile* out, bool terminated) {
  static constexpr char kZero = '\0';
  auto end_text = [&](int64_t taken) {
    if (terminated) {
      out->WriteBlock(&kZero, 1);
      context_->Check(out->name());
    }
    return taken;
  };
  // A pointer equal to the file's size: an empty text.
  if (pointer >= size_) return end_text(0);
  Window& window = Choose(pointer);
  if (!window.Holds(pointer)) Load(window, pointer);
  // A file that came up shorter than its size said ends every text.
  if (!window.Holds(pointer)) return end_text(0);
  size_t offset = static_cast<size_t>(pointer - window.start);
  int64_t taken = 0;
  for (;;) {
    const char* begin = window.bytes->data() + offset;
    size_t available = window.length - offset;
    const void* zero = std::memchr(begin, 0, available);
    size_t count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - begin) : available;
    // The zero byte goes out with the text it ends.
    const size_t passed = count + (terminated && zero != nullptr ? 1 : 0);
    if (out != nullptr && passed > 0) {
      out->WriteBlock(begin, passed);
      context_->Check(out->name());
    }
    taken += static_cast<int64_t>(count);
    if (zero != nullptr) return taken;
    // The end of the file ends the text too; so does a file that came up
    // shorter than its size said.
    if (window.end() >= size_ || window.length == 0 || size_ <= kWholeSize) return end_text(taken);
    Load(window, window.end());
    offset = 0;
  }
}

}  // namespace felm
