/*
 * Checks how FILES.RA records are encoded, decoded and read in sequence. The record tests work on
 * bare byte arrays; the reading tests build file contents from encoded records, write them to a
 * temporary host and collect areas until ReadFileArea returns false. That result means the end of
 * the file or a read error alike, so the tests also look at the I/O status.
 */
#include "radata/files_ra.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

namespace fra = layout::files_ra;

std::string Record(const FileAreaRecord& area) {
  // Zeroed first, because EncodeFileArea writes only the fields it knows and leaves the other
  // bytes alone.
  uint8_t bytes[fra::kRecordSize] = {};
  EncodeFileArea(area, bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

FileAreaRecord Area(const std::string& name, uint16_t group) {
  FileAreaRecord area;
  area.name = name;
  area.path = "C:\\FILES\\" + name + "\\";
  area.group = group;
  return area;
}

class FilesRaReadTest : public ::testing::Test {
 protected:
  // Writes FILES.RA with `bytes` and reads every area of it.
  std::vector<FileAreaRecord> ReadAll(const std::string& bytes) {
    host_.WriteFile("FILES.RA", bytes);
    DosFile file(&host_.files(), &io_);
    file.Assign(host_.Path("FILES.RA"));
    file.Reset();
    std::vector<FileAreaRecord> areas;
    FileAreaRecord area;
    while (ReadFileArea(file, &area)) areas.push_back(area);
    file.Close();
    return areas;
  }

  testing::TestHost host_;
  IoStatus io_;
};

TEST(FileAreaRecordTest, FieldsStandAtTheirOffsets) {
  FileAreaRecord area;
  area.name = "Utilities";
  area.attribute = 0x18;
  area.path = "C:\\FILES\\UTIL\\";
  area.group = 0x0102;
  area.security = 0xFFFE;
  area.alt_groups = {3, 4, 0x8005};
  uint8_t bytes[fra::kRecordSize];
  // With this filler, bytes the encoder does not own can be told from those it writes.
  std::memset(bytes, 0xAA, sizeof bytes);
  EncodeFileArea(area, bytes);

  EXPECT_EQ(0xAA, bytes[0]);  // not the program's
  // Name and path start with a length byte, 9 for "Utilities" and 14 for the path. Words are
  // stored low byte first, so group 0x0102 puts 0x02 at 111 and 0x01 at 112.
  EXPECT_EQ(9, bytes[4]);
  EXPECT_EQ('U', bytes[5]);
  EXPECT_EQ(0x18, bytes[45]);
  EXPECT_EQ(14, bytes[46]);
  EXPECT_EQ(0x02, bytes[111]);
  EXPECT_EQ(0x01, bytes[112]);
  EXPECT_EQ(0xFE, bytes[138]);
  EXPECT_EQ(0xFF, bytes[139]);
  EXPECT_EQ(3, bytes[148]);
  EXPECT_EQ(4, bytes[150]);
  EXPECT_EQ(0x05, bytes[152]);
  EXPECT_EQ(0x80, bytes[153]);

  FileAreaRecord back = DecodeFileArea(bytes);
  EXPECT_EQ("Utilities", back.name);
  EXPECT_EQ(0x18, back.attribute);
  EXPECT_EQ("C:\\FILES\\UTIL\\", back.path);
  EXPECT_EQ(0x0102, back.group);
  EXPECT_EQ(0xFFFE, back.security);
  EXPECT_EQ((std::array<uint16_t, 3>{3, 4, 0x8005}), back.alt_groups);
}

// Both fields hold 40 characters. The lengths 200 and 41 are far above and just above that, and
// both are cut to 40 so that decoding stays inside the field.
TEST(FileAreaRecordTest, CorruptedLengthBytesAreCutToTheirFields) {
  uint8_t bytes[fra::kRecordSize];
  std::memset(bytes, 'x', sizeof bytes);
  bytes[fra::kName] = 200;
  bytes[fra::kPath] = 41;
  FileAreaRecord area = DecodeFileArea(bytes);
  EXPECT_EQ(std::string(40, 'x'), area.name);
  EXPECT_EQ(std::string(40, 'x'), area.path);
}

TEST(FileAreaRecordTest, GroupMembership) {
  // Area group 7, alternate group 2 is 5, the others 0: groups 0, 5 and 7.
  FileAreaRecord area;
  area.group = 7;
  area.alt_groups = {0, 5, 0};
  // Group 0 matches because unused alternates hold 0, which gets no special treatment. A record
  // without a zero in its four group fields does not belong to group 0.
  for (uint16_t g : {0, 5, 7}) EXPECT_TRUE(area.BelongsToGroup(g)) << g;
  for (uint16_t g : {1, 2, 6, 8, 65535}) EXPECT_FALSE(area.BelongsToGroup(g)) << g;

  FileAreaRecord none;
  none.group = 3;
  none.alt_groups = {4, 5, 6};
  EXPECT_FALSE(none.BelongsToGroup(0));
  // Group fields are whole words: 0x0107 is not group 7.
  FileAreaRecord wide;
  wide.group = 0x0107;
  wide.alt_groups = {0x0107, 0x0107, 0x0107};
  EXPECT_FALSE(wide.BelongsToGroup(7));
  EXPECT_TRUE(wide.BelongsToGroup(0x0107));
}

// The slot with an empty name is returned too. Area numbers are positions in the file, so skipping
// it would turn area 3 into area 2.
TEST_F(FilesRaReadTest, EveryRecordIsAnAreaInOrder) {
  std::vector<FileAreaRecord> areas =
      ReadAll(Record(Area("One", 1)) + Record(Area("", 2)) + Record(Area("Three", 3)));
  ASSERT_EQ(3u, areas.size());
  EXPECT_EQ("One", areas[0].name);
  EXPECT_EQ("", areas[1].name);
  EXPECT_EQ(2, areas[1].group);
  EXPECT_EQ("Three", areas[2].name);
  EXPECT_TRUE(io_.ok());
}

TEST_F(FilesRaReadTest, EmptyFileHasNoArea) {
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(io_.ok());
}

TEST_F(FilesRaReadTest, ShortLastRecordIsNotAnArea) {
  std::string two = Record(Area("One", 1)) + Record(Area("Two", 2));
  // One byte, half a record and all but one byte. None of these yields a third area or leaves an
  // I/O error behind.
  for (size_t cut : {size_t{1}, size_t{84}, fra::kRecordSize - 1}) {
    std::vector<FileAreaRecord> areas = ReadAll(two + Record(Area("Three", 3)).substr(0, cut));
    ASSERT_EQ(2u, areas.size()) << cut;
    EXPECT_EQ("Two", areas[1].name);
    EXPECT_TRUE(io_.ok()) << cut;
  }
}

// The first read fails, so no area comes back, just as with an empty file. The pending error
// outlasts the Close() in ReadAll and is the only sign of the difference, so callers must check
// the status after the loop.
TEST_F(FilesRaReadTest, ReadErrorEndsTheAreasAndStaysPending) {
  host_.files().FailOperation(1, dos::kReadFault, {FsOperation::kRead, "FILES.RA"});
  EXPECT_TRUE(ReadAll(Record(Area("One", 1)) + Record(Area("Two", 2))).empty());
  EXPECT_EQ(dos::kReadFault, io_.pending());
}

// The directory and the name are simply joined, so the directory must bring its own separator.
TEST(FilesRaPathTest, FollowsTheBoardDirectory) {
  EXPECT_EQ("C:\\RA\\FILES.RA", FilesRaPath("C:\\RA\\"));
  EXPECT_EQ("FILES.RA", FilesRaPath(""));
}

}  // namespace
}  // namespace felm
