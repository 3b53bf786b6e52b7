/*
 * Pins the on-disk form of the file database records: the paths of an area's three files, the byte
 * offsets of the header fields, the keyword hash, and the index record that MakeIndexRecord
 * derives from a header. The tests set fields through the accessors and look at the raw bytes, or
 * damage the raw bytes and read through the accessors, so a mistake made alike in setter and
 * getter still shows.
 */
#include "radata/fdb.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

namespace hdr = layout::fdb_header;
namespace idx = layout::fdb_index;

TEST(FdbPathTest, AreaFilesUnderTheFileBase) {
  EXPECT_EQ("C:\\RA\\FDB\\HDR\\FDB1.HDR", FdbHeaderPath("C:\\RA\\FDB\\", 1));
  EXPECT_EQ("C:\\RA\\FDB\\TXT\\FDB10.TXT", FdbTextPath("C:\\RA\\FDB\\", 10));
  EXPECT_EQ("C:\\RA\\FDB\\IDX\\FDB123.IDX", FdbIndexPath("C:\\RA\\FDB\\", 123));
  // No separator is put after the base, so callers pass it with a trailing backslash, or empty for
  // a relative path.
  EXPECT_EQ("HDR\\FDB7.HDR", FdbHeaderPath("", 7));
}

// The whole path would take 70 + 15 = 85 characters. The cut at 79 is silent and costs the
// extension and two digits of the area number.
TEST(FdbPathTest, PathsAreCutTo79Characters) {
  std::string dir(70, 'D');
  std::string path = FdbHeaderPath(dir, 1234);
  EXPECT_EQ(dir + "HDR\\FDB12", path);
  EXPECT_EQ(79u, path.size());
}

TEST(FdbHeaderTest, FieldsStandAtTheirOffsets) {
  FdbHeader h;
  // The filler makes a setter that writes beyond its field visible: the bytes next to the fields
  // must still be 0xAA afterwards.
  h.bytes.fill(0xAA);
  h.set_file_name("FILE0001.ZIP");
  h.set_size(123456);
  h.set_upload_date(0x11223344);
  h.set_file_date(-2);
  h.set_times_downloaded(0xBEEF);
  h.set_attribute(0x21);
  h.set_keyword(1, "abc");
  h.set_keyword(5, "LAST");
  h.set_description_pointer(-1);

  // Strings begin with a length byte and numbers are stored low byte first. Keyword slots are 16
  // bytes apart, so keyword 5 starts at 88 + 4 * 16 = 152.
  EXPECT_EQ(12, h.bytes[0]);
  EXPECT_EQ('F', h.bytes[1]);
  EXPECT_EQ(0x40, h.bytes[13]);  // 123456 = 0x0001E240
  EXPECT_EQ(0xE2, h.bytes[14]);
  EXPECT_EQ(0xAA, h.bytes[17]);  // carried bytes untouched
  EXPECT_EQ(0x44, h.bytes[57]);
  EXPECT_EQ(0xFE, h.bytes[61]);
  EXPECT_EQ(0xAA, h.bytes[65]);
  EXPECT_EQ(0xEF, h.bytes[69]);
  EXPECT_EQ(0x21, h.bytes[71]);
  EXPECT_EQ(0xAA, h.bytes[72]);
  EXPECT_EQ(3, h.bytes[88]);
  EXPECT_EQ(4, h.bytes[152]);
  EXPECT_EQ(0xAA, h.bytes[168]);
  EXPECT_EQ(0xFF, h.bytes[170]);
  EXPECT_EQ(0xAA, h.bytes[174]);

  EXPECT_EQ("FILE0001.ZIP", h.file_name());
  EXPECT_EQ(123456, h.size());
  EXPECT_EQ(0x11223344, h.upload_date());
  EXPECT_EQ(-2, h.file_date());
  EXPECT_EQ(0xBEEF, h.times_downloaded());
  EXPECT_EQ(0x21, h.attribute());
  EXPECT_EQ("abc", h.keyword(1));
  EXPECT_EQ("LAST", h.keyword(5));
  EXPECT_EQ(-1, h.description_pointer());
}

TEST(FdbHeaderTest, CorruptedLengthBytesAreCutToTheirFields) {
  FdbHeader h;
  h.bytes.fill('x');
  h.bytes[hdr::kFileName] = 255;
  h.bytes[hdr::kKeywords + 4 * hdr::kKeywordSlot] = 200;  // keyword 5
  EXPECT_EQ(std::string(12, 'x'), h.file_name());
  EXPECT_EQ(std::string(15, 'x'), h.keyword(5));
}

// The setter leaves the record as it was and the getter gives an empty string, so a bad number
// cannot reach the bytes around the slots.
TEST(FdbHeaderTest, KeywordNumbersOutsideOneToFiveAreIgnored) {
  FdbHeader h;
  h.set_keyword(0, "zero");
  h.set_keyword(6, "six");
  EXPECT_EQ(FdbHeader().bytes, h.bytes);
  EXPECT_EQ("", h.keyword(0));
  EXPECT_EQ("", h.keyword(6));
}

// The hash depends on letter case, and an empty keyword gives 0, the value an unused slot has in
// the index.
TEST(KeywordHashTest, Cases) {
  struct Case {
    std::string keyword;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 0xCADBBE3D},
      {"ABC", 0x5C7CFCB7},
      {"123456789", 0x340BC6D9},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hash, KeywordHash(c.keyword)) << c.keyword;
}

TEST(MakeIndexRecordTest, CopiesNameDatePointerAndHashesKeywords) {
  FdbHeader h;
  h.set_file_name("GAME.ARJ");
  h.set_upload_date(0x2A5C6000);
  h.set_keyword(1, "abc");
  h.set_keyword(3, "ABC");
  h.set_description_pointer(4711);
  FdbIndex index = MakeIndexRecord(h);

  EXPECT_EQ("GAME.ARJ", index.file_name());
  EXPECT_EQ(0x2A5C6000, index.upload_date());
  EXPECT_EQ(0xCADBBE3Du, index.keyword_hash(1));
  EXPECT_EQ(0u, index.keyword_hash(2));
  EXPECT_EQ(0x5C7CFCB7u, index.keyword_hash(3));
  EXPECT_EQ(0u, index.keyword_hash(4));
  EXPECT_EQ(0u, index.keyword_hash(5));
  EXPECT_EQ(4711, index.description_pointer());
  // The low byte comes first: 4711 is 0x1267, so 0x67 leads.
  EXPECT_EQ(0x67, index.bytes[idx::kDescriptionPointer]);
  EXPECT_EQ(0x3D, index.bytes[idx::kKeywordHashes]);
}

TEST(MakeIndexRecordTest, BytesBehindAKeywordAreNotHashed) {
  FdbHeader clean;
  clean.set_keyword(2, "abc");
  FdbHeader dirty = clean;
  size_t slot = hdr::kKeywords + hdr::kKeywordSlot;
  // Byte 0 of the slot is the length 3 and bytes 1 to 3 hold "abc", so the filler starts at 4,
  // behind the keyword.
  for (size_t i = 4; i < hdr::kKeywordSlot; ++i) dirty.bytes[slot + i] = 'Z';
  EXPECT_EQ(0xCADBBE3Du, MakeIndexRecord(dirty).keyword_hash(2));
  EXPECT_EQ(MakeIndexRecord(clean).keyword_hash(2), MakeIndexRecord(dirty).keyword_hash(2));
}

// The name field is copied with its leftover bytes, not just its text. Only the length byte is
// corrected, from 200 down to the 12 characters the field can hold.
TEST(MakeIndexRecordTest, NameFieldIsCarriedWithALengthTheIndexCanHold) {
  FdbHeader h;
  h.set_file_name("A.ZIP");
  h.bytes[hdr::kFileName + 10] = 'q';  // behind the name
  FdbIndex index = MakeIndexRecord(h);
  EXPECT_EQ(5, index.bytes[idx::kFileName]);
  EXPECT_EQ('q', index.bytes[idx::kFileName + 10]);

  h.bytes.fill('x');
  h.bytes[hdr::kFileName] = 200;  // corrupted length byte
  index = MakeIndexRecord(h);
  EXPECT_EQ(12, index.bytes[idx::kFileName]);
  EXPECT_EQ(std::string(12, 'x'), index.file_name());
}

}  // namespace
}  // namespace felm
