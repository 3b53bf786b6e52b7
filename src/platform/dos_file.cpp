/*
 * Puts a read buffer and a write buffer between callers and a host file handle, with text lines on
 * top. position_ and size_ describe the file as the caller sees it, buffered bytes included, while
 * the host's own position runs ahead during reads and lags behind during writes. Seek brings the
 * two together, so a caller changing between reading and writing must seek in between. Failures go
 * to the shared IoStatus unless a method returns its code, and the text methods do nothing once it
 * holds one.
 */
#include "platform/dos_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_errors.h"

namespace felm {
namespace {
constexpr size_t kReadBufferSize = 64 * 1024;
constexpr size_t kWriteBufferSize = 64 * 1024;
// How much written text is handed to the disk at a time (WriteBehind).
constexpr int64_t kWriteBehindStep = 8 * 1024 * 1024;
}  // namespace

// `io` must outlive the file, since even the destructor may report a failed flush or close through
// it.
DosFile::DosFile(FileSystem* files, IoStatus* io) : files_(files), io_(io) {}

DosFile::~DosFile() {
  // A file still open at the end of its owner is closed quietly, so that
  // buffered output is not lost.
  if (handle_) Close();
}

void DosFile::ResetBuffers() {
  position_ = 0;
  size_ = 0;
  read_begin_ = read_end_ = 0;
  write_buffer_.clear();
  append_ = false;
  written_back_ = 0;
  handed_ = 0;
}

// A file already open is closed first, and its failure is reported too. handle_ is set only after
// a successful open, so a failed one leaves the file closed.
void DosFile::OpenWith(OpenMode mode, ShareMode share) {
  if (handle_) Close();
  ResetBuffers();
  if (name_.empty()) {
    io_->Fail(dos::kFileNotFound);
    return;
  }
  std::unique_ptr<FileHandle> handle;
  int code = refuse_links_                      ? files_->OpenSharedNoLink(name_, mode, share, &handle)
             : share == ShareMode::kCompatibility ? files_->Open(name_, mode, &handle)
                                                  : files_->OpenShared(name_, mode, share, &handle);
  if (code != 0) {
    io_->Fail(code);
    return;
  }
  handle_ = std::move(handle);
  // kCreate starts with an empty file, so its size stays 0. If the size cannot be read, the
  // failure is reported but the file remains open.
  if (mode != OpenMode::kCreate) {
    int64_t size = 0;
    code = handle_->Size(&size);
    if (code != 0) io_->Fail(code);
    size_ = size;
  }
  if (mode == OpenMode::kAppend) {
    append_ = true;
    // Both offsets start at the old end, so that Size and the observer count appended bytes from
    // their true place in the file.
    position_ = size_;
    handed_ = size_;
  }
}

void DosFile::Reset(OpenMode mode, ShareMode share) { OpenWith(mode, share); }

// The code goes back to the caller, not to io_. Buffered bytes are not flushed first.
int DosFile::Stamp(FileStamp* stamp) {
  *stamp = FileStamp{};
  if (!handle_) return dos::kFileNotOpen;
  return handle_->Stamp(stamp);
}
void DosFile::Rewrite(ShareMode share) { OpenWith(OpenMode::kCreate, share); }
void DosFile::CreateNew() { OpenWith(OpenMode::kCreateNew); }
void DosFile::Append() { OpenWith(OpenMode::kAppend); }

void DosFile::Flush() {
  if (!handle_ || write_buffer_.empty()) return;
  int code = WriteToHandle(write_buffer_.data(), write_buffer_.size());
  // The buffer is emptied even after a failed write, so a later Flush or Close does not send the
  // same bytes again.
  write_buffer_.clear();
  if (code != 0) io_->Fail(code);
}

void DosFile::StartWriteBack() {
  if (!handle_) return;
  // Buffered bytes must reach the host first, because the range up to size_ includes them.
  Flush();
  handle_->StartWriteBack(0, size_);
}

void DosFile::Sync() {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    return;
  }
  Flush();
  int code = handle_->Sync();
  if (code != 0) io_->Fail(code);
}

void DosFile::ReleaseBuffers() {
  Flush();
  // The host has read past the caller's position. After a 64 KB fill of which 100 bytes were used
  // it stands at 65536, and dropping the rest without seeking back to 100 would skip them.
  if (handle_ && read_begin_ != read_end_) Seek(position_);
  read_begin_ = read_end_ = 0;
  std::vector<char>().swap(read_buffer_);
  std::string().swap(write_buffer_);
}

void DosFile::Close() {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    return;
  }
  Flush();
  int code = handle_->Close();
  // The handle is dropped even when closing failed, so the file counts as closed either way.
  handle_.reset();
  if (code != 0) io_->Fail(code);
  read_begin_ = read_end_ = 0;
}

// Limits a read to what lies before size_, and gives 0 at or past the end, so the host is not
// asked for bytes beyond the known size.
size_t DosFile::ReadableBytes(size_t wanted) const {
  int64_t left = size_ - position_;
  if (left <= 0) return 0;
  return static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(wanted)));
}

// The observer sees the bytes where they pass to or from the host, in
// pieces as large as the buffers, rather than in every caller's records.
int DosFile::ReadFromHandle(char* out, size_t wanted, size_t* got) {
  // The read buffer is empty: the host's position is the logical one.
  int code = handle_->Read(out, wanted, got);
  if (observer_ != nullptr && *got > 0) observer_->Bytes(position_, out, *got);
  return code;
}

int DosFile::WriteToHandle(const char* data, size_t size) {
  // handed_ is the file offset of the next byte to go out. position_ would not serve, as it
  // already counts bytes still in the buffer. Both the observer call and the advance come before
  // the write, whatever its result.
  if (observer_ != nullptr && size > 0) observer_->Bytes(handed_, data, size);
  handed_ += static_cast<int64_t>(size);
  return handle_->Write(data, size);
}

// Call this only with the read buffer used up, since its contents are replaced. False means the
// end of the file or a failure, and only the failure reaches io_.
bool DosFile::FillReadBuffer() {
  if (read_buffer_.size() != kReadBufferSize) read_buffer_.resize(kReadBufferSize);
  read_begin_ = read_end_ = 0;
  size_t wanted = ReadableBytes(read_buffer_.size());
  if (wanted == 0) return false;
  size_t got = 0;
  int code = ReadFromHandle(read_buffer_.data(), wanted, &got);
  read_begin_ = 0;
  read_end_ = got;
  if (code != 0) {
    io_->Fail(code);
    return false;
  }
  return got > 0;
}

// Returns the bytes delivered, fewer than `size` at the end or on a failure. With 10 KB buffered
// and 70 KB wanted, the 10 KB are copied first; the 60 KB left are under the buffer size, so the
// buffer is filled again and serves them.
size_t DosFile::ReadBlock(void* buffer, size_t size) {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    return 0;
  }
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    if (read_begin_ == read_end_) {
      // Large reads bypass the buffer.
      if (size - done >= kReadBufferSize) {
        size_t wanted = ReadableBytes(size - done);
        if (wanted == 0) break;
        size_t got = 0;
        int code = ReadFromHandle(out + done, wanted, &got);
        if (code != 0) io_->Fail(code);
        done += got;
        position_ += static_cast<int64_t>(got);
        if (code != 0 || got == 0) break;
        continue;
      }
      if (!FillReadBuffer()) break;
    }
    size_t n = std::min(size - done, read_end_ - read_begin_);
    std::memcpy(out + done, read_buffer_.data() + read_begin_, n);
    read_begin_ += n;
    done += n;
    position_ += static_cast<int64_t>(n);
  }
  return done;
}

bool DosFile::ReadRecord(void* buffer, size_t size) {
  size_t got = ReadBlock(buffer, size);
  if (got == size) return true;
  // The missing tail is zeroed so that the caller never sees old memory: 30 bytes read of a
  // 128-byte record leave bytes 30 to 127 zero.
  std::memset(static_cast<char*>(buffer) + got, 0, size - got);
  // On a closed file ReadBlock has already reported the reason.
  if (handle_) io_->Fail(dos::kDiskReadError);
  return false;
}

void DosFile::Skip(int64_t size) {
  if (size <= 0) return;
  int64_t buffered = static_cast<int64_t>(read_end_ - read_begin_);
  if (size <= buffered) {
    read_begin_ += static_cast<size_t>(size);
    position_ += size;
    return;
  }
  // Seek drops the buffer and may go past the end, after which Eof is true.
  Seek(position_ + size);
}

void DosFile::WriteBlock(const void* data, size_t size) {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    return;
  }
  const char* bytes = static_cast<const char*>(data);
  // Position and size move on before anything is written, so they also count bytes that wait in
  // the buffer.
  position_ += static_cast<int64_t>(size);
  size_ = std::max(size_, position_);
  if (!append_ && write_buffer_.size() + size >= 2 * kWriteBufferSize) {
    // A long block goes out from where it lies: the buffer is topped up to
    // a whole chunk and written, then the block's whole chunks, and only
    // the rest is kept. The writes fall on the same 64 KB boundaries.
    size_t top_up = (kWriteBufferSize - write_buffer_.size() % kWriteBufferSize) % kWriteBufferSize;
    // With 10 KB buffered and a 200 KB block, 54 KB top the buffer up to 64 KB, which is written.
    // Of the remaining 146 KB, 128 KB go out directly and 18 KB are kept.
    write_buffer_.append(bytes, top_up);
    bytes += top_up;
    size -= top_up;
    if (!write_buffer_.empty()) FlushWholeChunks();
    size_t whole = size / kWriteBufferSize * kWriteBufferSize;
    // Writing directly is right only with an empty buffer; otherwise the block would overtake
    // earlier bytes.
    if (whole > 0 && write_buffer_.empty()) {
      if (int code = WriteToHandle(bytes, whole)) io_->Fail(code);
      bytes += whole;
      size -= whole;
    }
  }
  write_buffer_.append(bytes, size);
  // In append mode nothing goes out here: the bytes gather until a call that flushes.
  if (!append_ && write_buffer_.size() >= kWriteBufferSize) FlushWholeChunks();
  if (write_behind_) StartWriteBackDue();
}

void DosFile::StartWriteBackDue() {
  // Everything before the buffered bytes has gone to the file.
  int64_t written = position_ - static_cast<int64_t>(write_buffer_.size());
  // Waiting for a full step keeps the requests few. The next one starts where the last ended, so
  // the ranges do not overlap.
  if (written - written_back_ < kWriteBehindStep) return;
  handle_->StartWriteBack(written_back_, written - written_back_);
  written_back_ = written;
}

void DosFile::FlushWholeChunks() {
  // Whole 64 KB pieces only, so that every write of a long file starts and
  // ends on a page boundary; the rest waits for the next bytes.
  size_t whole = write_buffer_.size() / kWriteBufferSize * kWriteBufferSize;
  int code = WriteToHandle(write_buffer_.data(), whole);
  // Only the written part is removed: of 100 KB, 64 KB go out and 36 KB stay at the front.
  write_buffer_.erase(0, whole);
  if (code != 0) io_->Fail(code);
}

void DosFile::Seek(int64_t position) {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    return;
  }
  // Buffered bytes belong at the old position, so they must go out before the host moves.
  Flush();
  int code = handle_->Seek(position);
  read_begin_ = read_end_ = 0;
  if (code != 0) {
    io_->Fail(code);
    return;
  }
  // Reached only on success; after a failed seek the caller's position is unchanged. size_ stays
  // too, as a place past the end becomes part of the file only by writing there.
  position_ = position;
  handed_ = position;
}

int64_t DosFile::Size() {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    return 0;
  }
  return std::max(size_, position_);
}

bool DosFile::Eof() {
  if (!handle_) {
    io_->Fail(dos::kFileNotOpen);
    // A closed file counts as ended, so that a loop reading until Eof stops.
    return true;
  }
  return position_ >= size_;
}

int DosFile::PeekByte() {
  if (!handle_) return -1;
  if (read_begin_ == read_end_ && !FillReadBuffer()) return -1;
  // The cast keeps byte 0xFF at 255, apart from the -1 that stands for no byte.
  return static_cast<unsigned char>(read_buffer_[read_begin_]);
}

int DosFile::ReadByte() {
  int c = PeekByte();
  if (c >= 0) {
    ++read_begin_;
    ++position_;
  }
  return c;
}

bool TextFile::Eof() {
  if (!io()->ok()) return true;
  if (!is_open()) {
    io()->Fail(dos::kFileNotOpen);
    return true;
  }
  int c = PeekByte();
  // 0x1A is the DOS end-of-text mark: whatever follows it is not read as text.
  return c < 0 || c == 0x1A;
}

// CR, LF or CR LF ends a line and is left out of the result. An empty string may be an empty line
// or the end of the text; Eof tells them apart.
std::string TextFile::ReadLine() {
  std::string line;
  last_line_cut_ = false;
  if (!io()->ok()) return line;
  if (!is_open()) {
    io()->Fail(dos::kFileNotOpen);
    return line;
  }
  for (;;) {
    int c = PeekByte();
    // The mark is only peeked at, never consumed, so later calls stop here again.
    if (c < 0 || c == 0x1A) break;
    ReadByte();
    if (c == '\r') {
      if (PeekByte() == '\n') ReadByte();
      break;
    }
    if (c == '\n') break;
    // The excess of a long line is still consumed, so the next call starts at the next line and
    // not in the middle of this one.
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
    else last_line_cut_ = true;
  }
  return line;
}

void TextFile::Write(std::string_view text) {
  // WriteBlock does not look at earlier failures, so the check that stops output after one is made
  // here.
  if (!io()->ok()) return;
  WriteBlock(text.data(), text.size());
}

void TextFile::WriteLine(std::string_view text) {
  if (!io()->ok()) return;
  WriteBlock(text.data(), text.size());
  WriteBlock("\r\n", 2);
}

}  // namespace felm
