/*
 * Tests the buffered file variables against a test host, checking both the bytes that pass through
 * and the code left in the shared IoStatus. Each test prepares files on the host, runs a DosFile
 * or TextFile over them, and uses Take() to compare the recorded code. The cases cover line ends,
 * cut lines, pending errors, short records, appends, failed writes and files that grow while open.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class DosFileTest : public ::testing::Test {
 protected:
  // Runs the usual read loop, Eof() before each ReadLine(), and expects no error at the end. Eof()
  // must turn true for the loop to stop, so a text that starts with 0x1A gives no lines at all.
  std::vector<std::string> ReadAllLines(const std::string& bytes) {
    host_.WriteFile("IN.TXT", bytes);
    TextFile file(&host_.files(), &io_);
    file.Assign("IN.TXT");
    file.Reset();
    std::vector<std::string> lines;
    while (!file.Eof()) lines.push_back(file.ReadLine());
    file.Close();
    EXPECT_EQ(io_.Take(), 0);
    return lines;
  }

  felm::testing::TestHost host_;
  IoStatus io_;
};

// In "A\n\rB" the LF and the CR are two separate ends, which gives an empty line between A and B;
// only CR followed by LF counts as one.
TEST_F(DosFileTest, TextLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},
      {"A\r\n\x1A", {"A"}},
      {"\x1A"
       "A\r\n",
       {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAllLines(c.bytes), c.lines) << "bytes: " << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(DosFileTest, LongLineIsCutAndItsRestSkipped) {
  // The first line exceeds kMaxLine by 45 characters, which must not show up as a line of their
  // own. The second is exactly 255 long and must come back whole.
  std::vector<std::string> lines =
      ReadAllLines(std::string(300, 'x') + "\r\n" + std::string(255, 'y') + "\nNEXT");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], std::string(255, 'y'));
  EXPECT_EQ(lines[2], "NEXT");
}

TEST_F(DosFileTest, LineEndSplitAcrossReadBuffers) {
  // The CR is the last byte of the first 64 KiB buffer, the LF the first of
  // the next: still one line end.
  std::string first(64 * 1024 - 1, 'a');
  // The 65535 letters put the CR at index 65535, the last byte of the first fill. If the LF were
  // not joined to it, an empty line would appear and the count would be 3.
  std::vector<std::string> lines = ReadAllLines(first + "\r\nb\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[1], "b");
}

TEST_F(DosFileTest, TextOperationsDoNothingWhileAnErrorIsPending) {
  host_.WriteFile("IN.TXT", "FIRST\r\nSECOND\r\n");
  TextFile in(&host_.files(), &io_);
  in.Assign("IN.TXT");
  in.Reset();
  TextFile out(&host_.files(), &io_);
  out.Assign("OUT.TXT");
  out.Rewrite();
  ASSERT_EQ(io_.pending(), 0);

  // Both files are open by now, so the pending code alone is what holds the text calls back.
  io_.Fail(dos::kAccessDenied);
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.ReadLine(), "");
  out.WriteLine("LOST");
  out.Write("LOST");
  EXPECT_EQ(io_.Take(), dos::kAccessDenied);

  // Nothing was consumed or written while the code was pending.
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(in.ReadLine(), "FIRST");
  out.WriteLine("KEPT");
  // Closing flushes the output, so the host file can be compared only after this.
  in.Close();
  out.Close();
  EXPECT_EQ(io_.Take(), 0);
  EXPECT_EQ(host_.ReadFile("OUT.TXT"), "KEPT\r\n");
}

TEST_F(DosFileTest, RecordOperationsActWhileAnErrorIsPending) {
  host_.WriteFile("REC.DAT", "ABCDEF");
  DosFile file(&host_.files(), &io_);
  file.Assign("REC.DAT");
  // The code is pending before the open, and Reset and ReadRecord must still do their work without
  // clearing it.
  io_.Fail(dos::kFileNotFound);
  file.Reset();
  char record[3];
  EXPECT_TRUE(file.ReadRecord(record, sizeof record));
  EXPECT_EQ(std::string(record, 3), "ABC");
  file.Close();
  EXPECT_EQ(io_.Take(), dos::kFileNotFound);
}

TEST_F(DosFileTest, ShortRecordReadIsDiskReadError) {
  host_.WriteFile("REC.DAT", "ABCDE");
  DosFile file(&host_.files(), &io_);
  file.Assign("REC.DAT");
  file.Reset();
  char record[4];
  ASSERT_TRUE(file.ReadRecord(record, sizeof record));
  EXPECT_EQ(io_.pending(), 0);
  // One byte, E, is left of the five. The record keeps it, and the other three bytes are set to
  // zero.
  EXPECT_FALSE(file.ReadRecord(record, sizeof record));
  EXPECT_EQ(io_.Take(), dos::kDiskReadError);
  EXPECT_EQ(std::string(record, 4), std::string("E\0\0\0", 4));
  file.Close();
}

TEST_F(DosFileTest, AppendAddsAtTheEndInOneWrite) {
  host_.WriteFile("LOG.TXT", "OLD\r\n");
  TextFile file(&host_.files(), &io_);
  file.Assign("LOG.TXT");
  file.Append();
  file.WriteLine("ONE");
  file.WriteLine("TWO");
  file.Close();
  EXPECT_EQ(io_.Take(), 0);
  EXPECT_EQ(host_.ReadFile("LOG.TXT"), "OLD\r\nONE\r\nTWO\r\n");
  // Both lines wait in the append buffer until Close, so the host sees one write and not one per
  // line or per line end.
  EXPECT_EQ(host_.files().operation_count(FsOperation::kWrite), 1);
}

TEST_F(DosFileTest, AppendToMissingFileFails) {
  TextFile file(&host_.files(), &io_);
  file.Assign("MISSING.TXT");
  file.Append();
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(io_.Take(), dos::kFileNotFound);
  // A failed append must not leave a new file behind.
  EXPECT_FALSE(host_.Exists("MISSING.TXT"));
}

TEST_F(DosFileTest, ClosedFileRecordsFileNotOpen) {
  TextFile file(&host_.files(), &io_);
  file.Assign("X.TXT");
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(io_.Take(), dos::kFileNotOpen);
  file.Close();
  EXPECT_EQ(io_.Take(), dos::kFileNotOpen);
}

TEST_F(DosFileTest, FailedWriteIsRecordedAtFlush) {
  TextFile file(&host_.files(), &io_);
  file.Assign("OUT.TXT");
  file.Rewrite();
  // The failure is set up before any text is written, yet it can show only when the buffer goes
  // out.
  host_.files().FailOperation(1, dos::kDiskWriteError, {FsOperation::kWrite, ""});
  file.WriteLine("TEXT");
  EXPECT_EQ(io_.pending(), 0);  // still buffered
  file.Close();
  EXPECT_EQ(io_.Take(), dos::kDiskWriteError);
  // The file ends up closed even though its last write failed.
  EXPECT_FALSE(file.is_open());
}

// A file another program keeps appending to (or a host file that reports
// a size and then grows) is read only as far as it reached at the open.
TEST_F(DosFileTest, ReadsStopAtTheSizeAtOpen) {
  host_.WriteFile("GROW.TXT", "A\r\nB\r\n");
  TextFile text(&host_.files(), &io_);
  text.Assign("GROW.TXT");
  text.Reset();
  DosFile block(&host_.files(), &io_);
  block.Assign("GROW.TXT");
  block.Reset();
  // The host file is now 200009 bytes long, while both variables noted 6 at their open.
  host_.WriteFile("GROW.TXT", "A\r\nB\r\nC\r\n" + std::string(200000, 'x'));
  std::vector<std::string> lines;
  while (!text.Eof()) lines.push_back(text.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
  std::string bytes(300000, '\0');
  // A request this large takes the path around the read buffer, so the limit is checked there too:
  // the first pass brings 6 bytes and the next finds none left.
  EXPECT_EQ(block.ReadBlock(bytes.data(), bytes.size()), 6u);
  text.Close();
  block.Close();
  EXPECT_EQ(io_.Take(), 0);
}

}  // namespace
}  // namespace felm
