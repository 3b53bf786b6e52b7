/*
 * Checks the existence, delete, rename, record count and free space helpers against a file system
 * held in a map, so none of these tests needs a disk. The fixture fills the map before each test;
 * the helpers reach it through the FileSystem interface, and DosFile reads the bytes through the
 * handle that Open returns. Failures are looked for in the result and in the pending code in
 * `io_`. Take clears that code as it reads it, so the order of the checks within a test matters.
 */
#include "support/file_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/dos_errors.h"

namespace felm {
namespace {

// A few entries in memory: enough to see what the helpers ask for.
class FakeFiles : public FileSystem {
 public:
  struct Entry {
    unsigned char attributes = 0;
    std::string data;
  };

  // Reads straight from the string inside the map entry and does not own it. The entry must stay
  // in the map while the handle is in use: erasing or renaming it would leave `data_` dangling.
  class Handle : public FileHandle {
   public:
    explicit Handle(const std::string* data) : data_(data) {}
    int Read(void* buffer, size_t size, size_t* got) override {
      // The inner min keeps the unsigned subtraction from wrapping after a Seek past the end: with
      // 10 bytes and position 12 it is 10 - 10, so 0 bytes are read. The end of the file shows as
      // a short count, not as an error code.
      size_t n = std::min(size, data_->size() - std::min(data_->size(), position_));
      std::memcpy(buffer, data_->data() + position_, n);
      position_ += n;
      *got = n;
      return 0;
    }
    int Write(const void*, size_t) override { return dos::kAccessDenied; }
    int Seek(int64_t offset) override {
      position_ = static_cast<size_t>(offset);
      return 0;
    }
    int Size(int64_t* size) override {
      *size = static_cast<int64_t>(data_->size());
      return 0;
    }
    int Sync() override { return 0; }
    int Close() override { return 0; }

   private:
    const std::string* data_;
    size_t position_ = 0;
  };

  // Looked up by exact spelling, with no folding of letter case or separators. A helper asked
  // about "C:\LISTS\" must drop the last separator itself to find the entry.
  std::map<std::string, Entry> entries;
  // The names given to GetAttributes and Delete, in call order. Open and Rename record nothing.
  std::vector<std::string> asked;
  int64_t free_bytes = 0;

  // The mode is ignored and no entry is ever created, so a missing name fails in any mode.
  int Open(const std::string& name, OpenMode, std::unique_ptr<FileHandle>* file) override {
    auto it = entries.find(name);
    if (it == entries.end()) return dos::kFileNotFound;
    *file = std::make_unique<Handle>(&it->second.data);
    return 0;
  }
  int GetAttributes(const std::string& name, unsigned char* attributes) override {
    asked.push_back(name);
    auto it = entries.find(name);
    if (it == entries.end()) return dos::kFileNotFound;
    *attributes = it->second.attributes;
    return 0;
  }
  int Delete(const std::string& name) override {
    asked.push_back(name);
    return entries.erase(name) == 1 ? 0 : dos::kFileNotFound;
  }
  // An existing target is refused before the source is looked up. Inserting into a map leaves `it`
  // valid, so the entry can be copied before the old name is erased.
  int Rename(const std::string& from, const std::string& to) override {
    if (entries.count(to) != 0) return dos::kAccessDenied;
    auto it = entries.find(from);
    if (it == entries.end()) return dos::kFileNotFound;
    entries[to] = it->second;
    entries.erase(from);
    return 0;
  }
  int Replace(const std::string&, const std::string&) override { return dos::kInvalidFunction; }
  int64_t DiskFreeBytes(int drive) override { return drive == 0 ? free_bytes : -1; }
  std::string HostPath(const std::string& name) override { return name; }
};

class FileHelpersTest : public testing::Test {
 protected:
  // The members below are initialized before this body runs, so kLongDirectory can already be used
  // here.
  FileHelpersTest() {
    files_.entries["C:\\LISTS"] = {dos::kAttrDirectory, ""};
    files_.entries["/srv/ra"] = {dos::kAttrDirectory, ""};
    files_.entries["/"] = {dos::kAttrDirectory, ""};
    files_.entries["C:\\LISTS\\ALLFILES.TXT"] = {0x20, std::string(6331, 'x')};
    files_.entries[kLongDirectory] = {dos::kAttrDirectory, ""};
    files_.entries[kLongDirectory + "\\ZIP"] = {0x20, ""};
    // What the long name would be, cut to a DOS path.
    files_.entries[(kLongDirectory + "\\ZIP").substr(0, 79)] = {dos::kAttrDirectory, ""};
  }
  // 88 characters, more than the 79 of a DOS path. A helper that cut the ZIP name would land on
  // the directory entry stored under the cut name and take a plain file for a directory.
  const std::string kLongDirectory = "C:\\" + std::string(85, 'D');
  FakeFiles files_;
  IoStatus io_;
};

TEST_F(FileHelpersTest, ExistenceTests) {
  const struct {
    const char* path;
    bool directory;
    bool plain_file;
  } cases[] = {
      {"C:\\LISTS", true, false},
      {"C:\\LISTS\\", true, false},
      {"/srv/ra/", true, false},
      {"/", true, false},
      {"C:\\LISTS\\ALLFILES.TXT", false, true},
      {"C:\\MISSING", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDirectory(files_, c.path), c.directory) << c.path;
    EXPECT_EQ(IsPlainFile(files_, c.path), c.plain_file) << c.path;
  }
  EXPECT_TRUE(IsPlainFile(files_, kLongDirectory + "\\ZIP")) << "names are not cut";
  EXPECT_TRUE(IsDirectory(files_, kLongDirectory));
  EXPECT_TRUE(io_.ok());
}

// The steps build on each other: the first rename makes OLD.TXT, the refused one must leave it in
// place, and the last delete needs it.
TEST_F(FileHelpersTest, DeleteAndRenameReportThroughResultAndPendingError) {
  EXPECT_EQ(DeleteFile(files_, io_, "C:\\NONE.TXT"), dos::kFileNotFound);
  EXPECT_EQ(io_.Take(), dos::kFileNotFound);

  EXPECT_EQ(RenameFile(files_, io_, "C:\\LISTS\\ALLFILES.TXT", "C:\\LISTS\\OLD.TXT"), 0);
  EXPECT_TRUE(io_.ok());
  EXPECT_EQ(RenameFile(files_, io_, "C:\\LISTS\\OLD.TXT", "C:\\LISTS"), dos::kAccessDenied);
  EXPECT_EQ(io_.Take(), dos::kAccessDenied);

  EXPECT_EQ(DeleteFile(files_, io_, "C:\\LISTS\\OLD.TXT"), 0);
  EXPECT_TRUE(io_.ok());
}

// On the host a name longer than a DOS name goes out whole: the cut name
// would be another file (a list moved under another name).
TEST_F(FileHelpersTest, LongNamesGoOutWhole) {
  DeleteFile(files_, io_, std::string(100, 'N'));
  // ASSERT stops the test here, as reading `asked[0]` from an empty vector would be undefined.
  ASSERT_EQ(files_.asked.size(), 1u);
  EXPECT_EQ(files_.asked[0], std::string(100, 'N'));
}

TEST_F(FileHelpersTest, RecordCountLeavesTheFileAtItsStart) {
  DosFile file(&files_, &io_);
  file.Assign("C:\\LISTS\\ALLFILES.TXT");
  file.Reset();
  char first[4];
  // Moves the position off the start, so that the 0 expected at the end is the work of RecordCount
  // and not left over from Reset.
  file.ReadRecord(first, sizeof first);
  // 32 records of 194 bytes take 6208 of the 6331 bytes; the 123 left over are not counted as a
  // record.
  EXPECT_EQ(RecordCount(file, 194, io_), 32);
  EXPECT_EQ(RecordCount(file, 1, io_), 6331);
  EXPECT_EQ(file.Position(), 0);
  EXPECT_TRUE(io_.ok());
}

TEST_F(FileHelpersTest, RecordCountIsZeroOnAnError) {
  DosFile file(&files_, &io_);
  file.Assign("C:\\LISTS\\ALLFILES.TXT");
  // Assigned but not yet opened, so the count fails with a code of its own.
  EXPECT_EQ(RecordCount(file, 1, io_), 0);
  EXPECT_EQ(io_.Take(), dos::kFileNotOpen);

  file.Reset();
  io_.Fail(dos::kDiskReadError);  // left from an earlier operation
  // The older code must survive the call: the count is 0 and the next Take still finds the same
  // error.
  EXPECT_EQ(RecordCount(file, 1, io_), 0);
  EXPECT_EQ(io_.Take(), dos::kDiskReadError);
}

TEST_F(FileHelpersTest, DiskFreeBytes) {
  files_.free_bytes = int64_t{5} << 40;  // more than 32 bits can hold
  EXPECT_EQ(DiskFreeBytes(files_), int64_t{5} << 40);
  EXPECT_EQ(DiskFreeBytes(files_, 27), -1);
}

// Sizes from 2 to 32768 count as almost full, and so do 0 and -1, but exactly 1 does not. A plain
// comparison with 32768 would therefore fail this table.
TEST(DiskAlmostFullTest, ThresholdAndMarkers) {
  const struct {
    int64_t free_bytes;
    bool almost_full;
  } cases[] = {
      {-1, true},
      {0, true},
      {1, false},
      {2, true},
      {32768, true},
      {32769, false},
      {int64_t{1} << 40, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsDiskAlmostFull(c.free_bytes), c.almost_full) << c.free_bytes;
}

}  // namespace
}  // namespace felm
