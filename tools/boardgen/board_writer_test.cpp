/*
 * Writes small areas and configuration files into a TestHost directory, then reads them back and
 * compares bytes, sizes and decoded fields. The cases cover packed layout, raw records,
 * whole-record file sizes and failed writes.
 */
#include "boardgen/board_writer.h"

#include <gtest/gtest.h>

#include "testing/test_host.h"

namespace felm {
namespace {

EntrySpec Entry(const std::string& name, const std::string& description) {
  EntrySpec e;
  e.file_name = name;
  e.size = 1234;
  e.description = description;
  e.keywords[0] = "abc";
  return e;
}

TEST(BoardWriterTest, PackedAreaGivesAnEmptyDescriptionALoneZeroByte) {
  testing::TestHost host;
  std::vector<EntrySpec> entries = {Entry("A.ZIP", "first"), Entry("B.ZIP", ""),
                                    Entry("", "heading"), Entry("C.ZIP", "last")};
  ASSERT_TRUE(WriteArea(host.Path("fdb"), 10, entries));
  // The length 20 is needed because the text holds zero bytes: 6 for "first", 1 for the empty
  // description, 8 for "heading" and 5 for "last", each with its terminator.
  EXPECT_EQ(std::string("first\0\0heading\0last\0", 20), host.ReadFile("fdb/TXT/FDB10.TXT"));
  std::string hdr = host.ReadFile("fdb/HDR/FDB10.HDR");
  ASSERT_EQ(4 * layout::fdb_header::kRecordSize, hdr.size());
  // Running sums of those lengths: 0, 0+6, 6+1, 7+8.
  const int32_t want[] = {0, 6, 7, 15};
  for (size_t i = 0; i < 4; ++i) {
    FdbHeader h;
    std::copy_n(hdr.data() + i * h.bytes.size(), h.bytes.size(), h.bytes.data());
    EXPECT_EQ(want[i], h.description_pointer());
    EXPECT_EQ(entries[i].file_name, h.file_name());
    EXPECT_EQ(1234, h.size());
    EXPECT_EQ("abc", h.keyword(1));
  }
  std::string idx = host.ReadFile("fdb/IDX/FDB10.IDX");
  ASSERT_EQ(4 * layout::fdb_index::kRecordSize, idx.size());
  FdbIndex second;
  // Skips one record to reach the entry with the empty description, whose pointer must still be
  // its own.
  std::copy_n(idx.data() + second.bytes.size(), second.bytes.size(), second.bytes.data());
  EXPECT_EQ("B.ZIP", second.file_name());
  EXPECT_EQ(6, second.description_pointer());
  EXPECT_EQ(0xCADBBE3Du, second.keyword_hash(1));
}

TEST(BoardWriterTest, RawAreaIsWrittenAsGiven) {
  testing::TestHost host;
  // A pointer of -1 matches no place in the text, which shows that the raw writer passes headers
  // through unchecked.
  FdbHeader h = MakeHeader(Entry("X.ARJ", ""), -1);
  ASSERT_TRUE(WriteAreaRaw(host.Path("fdb/"), 2, {h, h}, std::string("\0junk", 5)));
  EXPECT_EQ(std::string("\0junk", 5), host.ReadFile("fdb/TXT/FDB2.TXT"));
  std::string two(reinterpret_cast<const char*>(h.bytes.data()), h.bytes.size());
  EXPECT_EQ(two + two, host.ReadFile("fdb/HDR/FDB2.HDR"));
}

TEST(BoardWriterTest, FilesRaAndConfigRaAreWholeRecords) {
  testing::TestHost host;
  FileAreaRecord area;
  area.name = "One";
  // The default record in the middle must still take a full slot.
  ASSERT_TRUE(WriteFilesRa(host.Path("FILES.RA"), {area, FileAreaRecord{}, area}));
  EXPECT_EQ(3 * layout::files_ra::kRecordSize, host.ReadFile("FILES.RA").size());

  RaConfigSpec texts;
  texts.file_base_path = "C:\\RA\\FDB\\";
  ASSERT_TRUE(WriteConfigRa(host.Path("CONFIG.RA"), MakeRaConfig(texts)));
  std::string bytes = host.ReadFile("CONFIG.RA");
  ASSERT_EQ(layout::config_ra::kRecordSize, bytes.size());
  // Version 0x0200 is stored low byte first.
  EXPECT_EQ('\x00', bytes[0]);
  EXPECT_EQ('\x02', bytes[1]);
}

TEST(BoardWriterTest, UnwritableFileIsReported) {
  testing::TestHost host;
  host.WriteFile("plain", "x");
  // A plain file where the HDR directory should be made.
  EXPECT_FALSE(WriteArea(host.Path("plain"), 1, {Entry("A.ZIP", "a")}));
  // The list is empty, so only the missing parent directory can cause the failure; WriteHostFile
  // makes no directories.
  EXPECT_FALSE(WriteFilesRa(host.Path("missing/FILES.RA"), {}));
}

}  // namespace
}  // namespace felm
