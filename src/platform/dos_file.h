#ifndef FELM_PLATFORM_DOS_FILE_H_
#define FELM_PLATFORM_DOS_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_status.h"

namespace felm {

// Sees the bytes a file variable reads or writes, with the file offset of
// the first of them: a tally of a file's content made from the reads and
// writes its user does anyway.
class ByteObserver {
 public:
  virtual ~ByteObserver() = default;
  virtual void Bytes(int64_t offset, const char* data, size_t size) = 0;
};

// A file variable in the manner of the DOS run-time: a name, an open or
// closed state, and failures recorded in the shared IoStatus instead of
// being returned. Opens, closes, seeks and record (block) reads and writes
// act even while an error is pending; text reads and writes (TextFile) do
// nothing then. Reading and writing are buffered; reads are sequential and
// never go past the size the file had when it was opened (plus what this
// file variable wrote), so that no read loop outlasts the file: one that
// another program keeps appending to ends where it ended at the open.
class DosFile {
 public:
  DosFile(FileSystem* files, IoStatus* io);
  virtual ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  void Assign(std::string name) { name_ = std::move(name); }
  // From now on the file is not opened through a symbolic link in the
  // last component of its name (FileSystem::OpenSharedNoLink).
  void RefuseLinks() { refuse_links_ = true; }
  // From now on, every few megabytes written are sent on to the disk as
  // they are written (FileHandle::StartWriteBack), for a long file that is
  // about to replace another: on ext4 the replacing rename otherwise writes
  // the whole file out itself, and the run waits for it at its end.
  void WriteBehind() { write_behind_ = true; }
  // From now on every byte read from or written to the host goes to
  // `observer` too, in the buffers' pieces (bytes written reach it when they
  // leave the buffer: by Flush or Close at the latest); null for none.
  // REQUIRES: `observer` outlives the file variable's use of it.
  void Observe(ByteObserver* observer) { observer_ = observer; }
  const std::string& name() const { return name_; }
  bool is_open() const { return handle_ != nullptr; }

  // Opens the existing file (read only, or read and write), with a sharing
  // mode when one is given.
  void Reset(OpenMode mode = OpenMode::kRead, ShareMode share = ShareMode::kCompatibility);
  // Creates the file or empties an existing one.
  void Rewrite(ShareMode share = ShareMode::kCompatibility);
  // Creates a new file; fails with kFileExists when the name exists (a
  // symbolic link included).
  void CreateNew();
  // Opens the existing file for writes at its end; each Flush() goes out as
  // one append write.
  void Append();
  void Close();

  // Reads exactly `size` bytes; a short read records kDiskReadError and
  // returns false (the bytes that came are kept, the rest is zero).
  bool ReadRecord(void* buffer, size_t size);
  // Reads up to `size` bytes and returns how many came.
  size_t ReadBlock(void* buffer, size_t size);
  // Skips `size` bytes of a file opened for reading.
  void Skip(int64_t size);
  void WriteBlock(const void* data, size_t size);
  void Seek(int64_t position);
  int64_t Position() const { return position_; }
  // The size in bytes; records kFileNotOpen when the file is closed.
  int64_t Size();
  // True at the end of the file, and for a file that is not open (which
  // also records kFileNotOpen).
  bool Eof();
  // The open file's stamp as the host has it now (FileHandle::Stamp; the
  // first after a locked open: as the open found it, of the size it read);
  // a closed file answers kFileNotOpen. Records nothing.
  int Stamp(FileStamp* stamp);
  // Sends buffered output to the file.
  void Flush();
  // Sends buffered output and asks the host to start writing the whole
  // file to the disk now, without waiting (FileHandle::StartWriteBack): for
  // a finished file that a sync will have to find on the disk.
  void StartWriteBack();
  // Sends buffered output and makes the file's data durable.
  void Sync();
  // Sends buffered output and gives back the buffers' memory, for a file
  // that stays open only for its lock. Reading goes on from the position.
  void ReleaseBuffers();

 protected:
  IoStatus* io() { return io_; }
  // Next byte without consuming it; -1 at the end.
  int PeekByte();
  int ReadByte();

 private:
  bool FillReadBuffer();
  void FlushWholeChunks();
  // How many of `wanted` bytes lie before the end the file had at its open.
  // REQUIRES: the read buffer is empty.
  size_t ReadableBytes(size_t wanted) const;
  void ResetBuffers();
  // Hands the bytes written since the last hint to the disk once there are
  // enough of them (WriteBehind).
  void StartWriteBackDue();
  void OpenWith(OpenMode mode, ShareMode share = ShareMode::kCompatibility);
  // The host's reads and writes, shown to the observer.
  int ReadFromHandle(char* out, size_t wanted, size_t* got);
  int WriteToHandle(const char* data, size_t size);

  FileSystem* files_;
  IoStatus* io_;
  std::string name_;
  std::unique_ptr<FileHandle> handle_;
  int64_t position_ = 0;  // logical position for reads
  int64_t size_ = 0;      // size at open, grown by writes
  std::vector<char> read_buffer_;
  size_t read_begin_ = 0;
  size_t read_end_ = 0;
  std::string write_buffer_;
  bool append_ = false;
  bool refuse_links_ = false;
  bool write_behind_ = false;
  int64_t written_back_ = 0;  // file offset up to which write-back was asked
  ByteObserver* observer_ = nullptr;
  int64_t handed_ = 0;  // the file offset of the next write to the host
};

// A text file: lines end at CR LF, a lone CR or a lone LF; a byte 0x1A ends
// the file. Lines are read up to 255 characters and the rest of a longer line
// is skipped. Nothing happens while an I/O error is pending, and Eof() is then
// true, so that no read loop can spin on a failed file.
class TextFile : public DosFile {
 public:
  using DosFile::DosFile;
  static constexpr size_t kMaxLine = 255;

  bool Eof();
  // Returns the next line without its end; empty at the end of the file.
  std::string ReadLine();
  // Whether the last ReadLine dropped bytes beyond kMaxLine.
  bool last_line_cut() const { return last_line_cut_; }
  void Write(std::string_view text);
  // Writes the text and CR LF.
  void WriteLine(std::string_view text);

 private:
  bool last_line_cut_ = false;
};

}  // namespace felm

#endif  // FELM_PLATFORM_DOS_FILE_H_
