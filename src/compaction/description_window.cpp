#include "compaction/description_window.h"

#include <cstring>

namespace felm {

DescriptionWindow::DescriptionWindow(CompactionContext* context, DosFile* file, int64_t size)
    : context_(context), file_(file), size_(size), window_(kWindowSize) {}

void DescriptionWindow::Load(int64_t position) {
  if (file_->Position() != position) {
    file_->Seek(position);
    context_->Check(file_->name());
  }
  start_ = position;
  length_ = file_->ReadBlock(window_.data(), window_.size());
  context_->Check(file_->name());
}

int64_t DescriptionWindow::Take(int64_t pointer, DosFile* out) {
  if (length_ == 0 || pointer < start_ || pointer >= start_ + static_cast<int64_t>(length_))
    Load(pointer);
  size_t offset = static_cast<size_t>(pointer - start_);
  int64_t taken = 0;
  for (;;) {
    const char* begin = window_.data() + offset;
    size_t available = length_ - offset;
    const void* zero = std::memchr(begin, 0, available);
    size_t count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - begin) : available;
    if (out != nullptr && count > 0) {
      out->WriteBlock(begin, count);
      context_->Check(out->name());
    }
    taken += static_cast<int64_t>(count);
    // The end of the file ends the text too; so does a file that came up
    // shorter than its size said.
    int64_t next = start_ + static_cast<int64_t>(length_);
    if (zero != nullptr || next >= size_ || length_ == 0) return taken;
    Load(next);
    offset = 0;
  }
}

}  // namespace felm
