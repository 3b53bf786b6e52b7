/*
 * Checks how directory entries are matched to area numbers, and how one reading of the directories
 * serves both name lookup and the search for doubled files. The first case table needs no disk, as
 * the match works on the name alone. The second test reads a scratch tree, then hands the result
 * to FdbWorkFiles, whose AreaFile falls back to the upper-case name when no other spelling is
 * known.
 */
#include "radata/fdb_spellings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_host.h"

namespace felm {
namespace {

TEST(FdbSpellingsTest, AreaOfEntryTakesOnlyTheAreaFileNamesInAnyCase) {
  struct Case {
    FdbKind kind;
    const char* entry;
    uint32_t area;
  };
  // 0 doubles as "not an area file", so FDB0.HDR can't name an area; 4294967295 is the largest
  // number a uint32_t holds.
  const Case cases[] = {
      {FdbKind::kHeader, "FDB1.HDR", 1},
      {FdbKind::kHeader, "fdb65535.hdr", 65535},
      {FdbKind::kText, "Fdb12.Txt", 12},
      {FdbKind::kIndex, "FDB4294967295.IDX", 4294967295u},
      {FdbKind::kIndex, "FDB4294967296.IDX", 0},
      {FdbKind::kHeader, "FDB01.HDR", 0},  // another DOS name than FDB1.HDR
      {FdbKind::kHeader, "FDB0.HDR", 0},
      {FdbKind::kHeader, "FDB.HDR", 0},
      {FdbKind::kHeader, "FDB1.IDX", 0},
      {FdbKind::kHeader, "FDB1.HDRX", 0},
      {FdbKind::kHeader, "FDB1A.HDR", 0},
      {FdbKind::kHeader, "FDB1.$HD", 0},
      {FdbKind::kHeader, "XFDB1.HDR", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FdbSpellings::AreaOfEntry(c.kind, c.entry), c.area) << c.entry;
}

TEST(FdbSpellingsTest, KeepsOtherSpellingsAndFindsDoubledFiles) {
  testing::TestHost t;
  // Needs a host directory that tells case apart, or the spellings of areas 3 and 4 would be one
  // file.
  for (const char* file : {"FDB/HDR/FDB1.HDR", "FDB/HDR/fdb2.hdr", "FDB/HDR/FDB3.HDR",
                           "FDB/HDR/fdb3.hdr", "FDB/IDX/fdb3.Idx", "FDB/TXT/fdb4.txt",
                           "FDB/TXT/Fdb4.txt", "FDB/TXT/FDB4.txt", "FDB/TXT/FDB5.TXT"})
    t.WriteFile(file, "");
  FdbWorkFiles names(t.Path("FDB/"));
  FdbSpellings spellings;
  std::string failed;
  ASSERT_EQ(spellings.Read(t.posix_files(), names, &failed), 0);
  names.UseSpellings(&spellings);
  const std::string base = t.Path("FDB/");
  EXPECT_EQ(names.AreaFile(FdbKind::kHeader, 1), base + "HDR\\FDB1.HDR");
  EXPECT_EQ(names.AreaFile(FdbKind::kHeader, 2), base + "HDR\\fdb2.hdr");
  EXPECT_EQ(names.AreaFile(FdbKind::kIndex, 2), base + "IDX\\FDB2.IDX");  // missing
  EXPECT_EQ(names.AreaFile(FdbKind::kText, 5), base + "TXT\\FDB5.TXT");
  for (uint32_t area : {1u, 2u, 5u}) EXPECT_EQ(spellings.DoubledFile(area), nullptr) << area;
  const FdbSpellings::Doubled* three = spellings.DoubledFile(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->first, base + "HDR\\FDB3.HDR");
  EXPECT_EQ(three->second, base + "HDR\\fdb3.hdr");
  const FdbSpellings::Doubled* four = spellings.DoubledFile(4);
  ASSERT_NE(four, nullptr);
  // Of three spellings the first two in byte order are expected, though they were written in
  // reverse.
  EXPECT_EQ(four->first, base + "TXT\\FDB4.txt");
  EXPECT_EQ(four->second, base + "TXT\\Fdb4.txt");

  // HDR and TXT still list, so only IDX can be the failure reported.
  std::filesystem::remove_all(t.Path("FDB/IDX"));
  EXPECT_NE(spellings.Read(t.posix_files(), names, &failed), 0);
  EXPECT_EQ(failed, base + "IDX");
}

}  // namespace
}  // namespace felm
