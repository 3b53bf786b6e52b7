/*
 * Generates whole boards under a test host's "board" directory and reads the files back, comparing
 * them with what the same parameters should give. The expected entries come from MakeAreaEntries,
 * called with the parameters the board was made from, so the tests depend on its giving the same
 * list for the same input. A fixture test changes params_ first, then calls Generate, then reads
 * files singly or takes a Snapshot to compare two boards. Where two snapshots are compared, the
 * first board is removed before the second is made, so that a leftover file cannot pass for a new
 * one. The tests of Spell and MakeAreaEntries need no board.
 */
#include "boardgen/board_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "boardgen/board_writer.h"
#include "boardgen/entry_maker.h"
#include "boardgen/mixed_case.h"
#include "radata/fdb.h"
#include "radata/files_ra.h"
#include "support/dates.h"
#include "testing/test_host.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;

// The header records of a header file's bytes.
std::vector<FdbHeader> Headers(const std::string& bytes) {
  // The division rounds down, so only whole records are copied and the loop never reads past the
  // end of `bytes`.
  std::vector<FdbHeader> headers(bytes.size() / hdr::kRecordSize);
  for (size_t i = 0; i < headers.size(); ++i) {
    std::copy_n(bytes.data() + i * hdr::kRecordSize, hdr::kRecordSize, headers[i].bytes.data());
  }
  return headers;
}

// Every file under `dir`, by relative path.
std::map<std::string, std::string> Snapshot(testing::TestHost& host, const std::string& dir) {
  std::map<std::string, std::string> files;
  // Keys are relative to the host's root, not to `dir`, so they start with "board/" and can be
  // given to ReadFile as they are. Directories are skipped: an empty one such as LISTS leaves no
  // trace in a snapshot.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(host.Path(dir))) {
    if (!entry.is_regular_file()) continue;
    std::string relative = std::filesystem::relative(entry.path(), host.Path("")).string();
    files[relative] = host.ReadFile(relative);
  }
  return files;
}

// Each test gets a fresh host and a small packed board of 12 areas with 30 entries each. The
// counts written out in the tests (12, 30, groups up to 4) come from the constructor and must
// change with it.
class BoardGeneratorTest : public ::testing::Test {
 protected:
  BoardGeneratorTest() {
    params_.seed = 42;
    params_.areas = 12;
    params_.entries_per_area = 30;
    params_.groups = 4;
    params_.comment_share = 0.1;
    // Turns off deleted and locked entries and the compaction too. The pointer sums in
    // AreasArePackedAndIndexed and the "COMPRESS_FILEBASE No" line expected in FELM.CFG rest on
    // this.
    params_.MakePacked();
  }

  void Generate() {
    std::string error;
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on to
    // its own checks after the message.
    ASSERT_TRUE(GenerateBoard(host_.Path("board"), params_, &error)) << error;
  }

  // Reads FILES.RA through the radata reader rather than by offsets, until ReadFileArea gives no
  // further record. The status is checked after Close, so that it covers the closing as well.
  std::vector<FileAreaRecord> ReadFilesRa() {
    IoStatus io;
    DosFile file(&host_.files(), &io);
    file.Assign(host_.Path("board/FILES.RA"));
    file.Reset();
    std::vector<FileAreaRecord> areas;
    FileAreaRecord area;
    while (ReadFileArea(file, &area)) areas.push_back(area);
    file.Close();
    EXPECT_TRUE(io.ok());
    return areas;
  }

  // `kind` serves as both directory and extension: ("HDR", 5) reads board/FDB/HDR/FDB5.HDR. The
  // names are upper case, so this does not suit a board made with mixed_case.
  std::string AreaFile(const char* kind, int area) {
    return host_.ReadFile(std::string("board/FDB/") + kind + "/FDB" + std::to_string(area) + "." +
                          kind);
  }

  testing::TestHost host_;
  BoardParams params_;
};

TEST_F(BoardGeneratorTest, ConfigRaLeadsToTheBoard) {
  Generate();
  std::string bytes = host_.ReadFile("board/CONFIG.RA");
  // Must be an ASSERT: the copy below takes its length from the file, and a longer file would run
  // past config.bytes.
  ASSERT_EQ(layout::config_ra::kRecordSize, bytes.size());
  RaConfig config;
  std::copy_n(bytes.data(), bytes.size(), config.bytes.data());
  EXPECT_EQ(0x0200, config.version());
  EXPECT_EQ(host_.Path("board/"), config.system_directory());
  EXPECT_EQ(host_.Path("board/FDB/"), config.file_base_path());
  EXPECT_EQ(host_.Path("board/SYSTEM.LOG"), config.system_log_path());
  EXPECT_EQ("The Test Board", config.system_name());
  EXPECT_TRUE(host_.Exists("board/SYSTEM.LOG"));
  EXPECT_EQ("", host_.ReadFile("board/SYSTEM.LOG"));
  // An empty directory does not show in a Snapshot, so this is checked by itself.
  EXPECT_TRUE(host_.Exists("board/LISTS"));
}

TEST_F(BoardGeneratorTest, FilesRaHoldsEveryArea) {
  Generate();
  std::vector<FileAreaRecord> areas = ReadFilesRa();
  ASSERT_EQ(12u, areas.size());
  EXPECT_EQ("Utilities 1", areas[0].name);
  EXPECT_EQ("Games 2", areas[1].name);
  // The vector counts from 0 and the areas from 1, so areas[2] is AREA3. A host path longer than
  // 40 characters is expected to be cut to its first 40 in the record.
  EXPECT_EQ(host_.Path("board/FILES/AREA3/").substr(0, 40), areas[2].path);
  for (const FileAreaRecord& area : areas) {
    EXPECT_GE(area.group, 1);
    EXPECT_LE(area.group, 4);
    EXPECT_LE(area.alt_groups[0], 4);
  }
}

TEST_F(BoardGeneratorTest, AreasArePackedAndIndexed) {
  Generate();
  for (int n = 1; n <= params_.areas; ++n) {
    SCOPED_TRACE(n);
    std::vector<EntrySpec> entries = MakeAreaEntries(params_, n);
    std::string txt = AreaFile("TXT", n);
    std::string idx = AreaFile("IDX", n);
    std::vector<FdbHeader> headers = Headers(AreaFile("HDR", n));
    ASSERT_EQ(30u, headers.size());
    ASSERT_EQ(30 * layout::fdb_index::kRecordSize, idx.size());
    // Where the next description should start, each taking its length plus one zero byte.
    // Descriptions of 40 and 55 bytes give the pointers 0, 41 and 97.
    int32_t expected_pointer = 0;
    for (size_t i = 0; i < headers.size(); ++i) {
      const FdbHeader& h = headers[i];
      EXPECT_EQ(entries[i].file_name, h.file_name());
      EXPECT_EQ(entries[i].file_date, h.file_date());
      EXPECT_EQ(expected_pointer, h.description_pointer());
      const std::string& text = entries[i].description;
      // Strictly less, because the zero byte behind the text must also lie in the file; the reads
      // below depend on it.
      ASSERT_LT(static_cast<size_t>(h.description_pointer() + text.size()), txt.size());
      EXPECT_EQ(text, txt.substr(h.description_pointer(), text.size()));
      EXPECT_EQ('\0', txt[h.description_pointer() + text.size()]);
      // A zero byte inside the text would end the description early for a reader that stops at the
      // first one.
      EXPECT_EQ(std::string::npos, text.find('\0'));
      expected_pointer += static_cast<int32_t>(text.size() + 1);
      FdbIndex stored;
      std::copy_n(idx.data() + i * stored.bytes.size(), stored.bytes.size(), stored.bytes.data());
      // The index holds nothing of its own: each record must equal, byte for byte, the one derived
      // from the header at the same position.
      EXPECT_EQ(MakeIndexRecord(h).bytes, stored.bytes);
    }
    // The last description with its zero byte runs to the end of the file.
    EXPECT_EQ(static_cast<size_t>(expected_pointer), txt.size());
  }
}

TEST_F(BoardGeneratorTest, UnpackedAreasRunBackwards) {
  // Only `packed` is taken back; the deleted and locked shares stay 0 from the constructor. With
  // the out-of-order share at 1, each description after the first must lie in front of its
  // predecessor.
  params_.packed = false;
  params_.out_of_order_share = 1;
  Generate();
  std::vector<EntrySpec> entries = MakeAreaEntries(params_, 1);
  std::string txt = AreaFile("TXT", 1);
  std::vector<FdbHeader> headers = Headers(AreaFile("HDR", 1));
  ASSERT_EQ(30u, headers.size());
  for (size_t i = 0; i < headers.size(); ++i) {
    int32_t p = headers[i].description_pointer();
    if (i > 0) {
      EXPECT_LT(p, headers[i - 1].description_pointer());
    }
    // The zero byte is compared along with the text. Filler between descriptions is not looked at,
    // so pointers cannot be summed up as in a packed board.
    EXPECT_EQ(entries[i].description + '\0', txt.substr(p, entries[i].description.size() + 1));
  }
}

TEST_F(BoardGeneratorTest, SameSeedGivesTheSameBytes) {
  Generate();
  auto first = Snapshot(host_, "board");
  std::filesystem::remove_all(host_.Path("board"));
  Generate();
  EXPECT_EQ(first, Snapshot(host_, "board"));

  // This run writes over the existing board. That is enough here, since only one file is compared
  // and it has to differ from the copy kept in `first`.
  params_.seed = 43;
  Generate();
  EXPECT_NE(first.at("board/FDB/TXT/FDB1.TXT"), host_.ReadFile("board/FDB/TXT/FDB1.TXT"));
}

TEST_F(BoardGeneratorTest, MixedCaseRespellsTheFileBaseOnly) {
  Generate();
  const auto upper = Snapshot(host_, "board");
  std::filesystem::remove_all(host_.Path("board"));
  params_.mixed_case = true;
  Generate();
  const auto mixed = Snapshot(host_, "board");
  // The same bytes under names that are the same ignoring case.
  std::map<std::string, std::string> folded;
  int respelled = 0;
  for (const auto& [name, bytes] : mixed) {
    std::string upper_name = Spell(name, 0);
    respelled += upper_name != name;
    // Only the part after the six characters of "board/" is put in upper case, to match the keys
    // of `upper`: "board/FDB/TXT/Fdb2.Txt" becomes "board/FDB/TXT/FDB2.TXT". Two names differing
    // only in case would fall on one key and make the maps unequal.
    folded[name.starts_with("board/") ? "board/" + Spell(name.substr(6), 0) : name] = bytes;
  }
  EXPECT_EQ(folded, upper);
  EXPECT_GT(respelled, 0);
  EXPECT_TRUE(host_.Exists("board/FILES.RA"));
  // Each style is given to some of the board's names; the same seed gives
  // the same names.
  std::set<int> styles;
  for (const auto& [name, bytes] : mixed) {
    // Only the last part of the path is tried, because a directory may be spelled in another style
    // than the file in it.
    const std::string file = name.substr(name.rfind('/') + 1);
    for (int style = 0; style < 4; ++style)
      if (file == Spell(file, style)) styles.insert(style);
  }
  EXPECT_EQ(styles.size(), 4u);
  std::filesystem::remove_all(host_.Path("board"));
  Generate();
  EXPECT_EQ(Snapshot(host_, "board"), mixed);
}

// A board with an upload is the board without it but for the one area,
// whose entries are the old ones and one listed new file after them.
TEST_F(BoardGeneratorTest, UploadAddsOneFileToOneAreaOnly) {
  Generate();
  const auto before = Snapshot(host_, "board");
  // Taken before upload_area is set, so this is the list without the upload.
  const std::vector<EntrySpec> old_entries = MakeAreaEntries(params_, 5);
  std::filesystem::remove_all(host_.Path("board"));
  params_.upload_area = 5;
  Generate();
  auto after = Snapshot(host_, "board");
  // Equal counts, together with every old name being found below, mean that the upload brought no
  // new file and lost none.
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, bytes] : before) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, after.count(name));
    if (name.ends_with("/FDB5.HDR") || name.ends_with("/FDB5.IDX") || name.ends_with("/FDB5.TXT")) {
      EXPECT_NE(bytes, after[name]);
      // The upload may only append: the old records and descriptions stay in front, unchanged, so
      // old pointers still hold.
      EXPECT_EQ(bytes, after[name].substr(0, bytes.size()));
    } else {
      EXPECT_EQ(bytes, after[name]);
    }
  }
  std::vector<FdbHeader> headers = Headers(AreaFile("HDR", 5));
  ASSERT_EQ(old_entries.size() + 1, headers.size());
  const FdbHeader& upload = headers.back();
  EXPECT_FALSE(upload.file_name().empty());
  // No attribute bit at all, so the upload is neither offline, unlisted nor deleted.
  EXPECT_EQ(0, upload.attribute());
  EXPECT_TRUE(IsNewFileDate(params_, upload.file_date())) << std::hex << upload.file_date();
}

// The sources are in the opposite case where possible, showing that the result does not depend on
// the old spelling. Style 2 raises the first letter of name and extension, style 3 the second
// letter of each.
TEST(SpellTest, Styles) {
  EXPECT_EQ(Spell("fdb12.hdr", 0), "FDB12.HDR");
  EXPECT_EQ(Spell("FDB12.HDR", 1), "fdb12.hdr");
  EXPECT_EQ(Spell("FDB12.HDR", 2), "Fdb12.Hdr");
  EXPECT_EQ(Spell("FDB12.HDR", 3), "fDb12.hDr");
}

TEST_F(BoardGeneratorTest, FelmCfgListsTheBoard) {
  params_.fdb_area = 3;
  Generate();
  const std::string lists = host_.Path("board/LISTS/");
  // The whole text is compared, so the order of the lines and their CR LF ends count too. Seed,
  // ranges and COMPRESS_FILEBASE follow from the fixture, NEW_DAYS from the default of
  // BoardParams.
  EXPECT_EQ(
      "; FELM.CFG of a generated board, seed 42\r\n"
      "; Every area, with a newfiles list.\r\n"
      "COMPRESS_FILEBASE No\r\n"
      "OUTPUT_ALLFILES " +
          lists +
          "ALLFILES.TXT\r\n"
          "OUTPUT_NEWFILES " +
          lists +
          "NEWFILES.TXT\r\n"
          "NEW_DAYS 7\r\n"
          "DATEFORMAT DD-MMM-YY\r\n"
          "INCLUDE_SITEINFO Yes\r\n"
          "INCLUDE_FAREAS 1-12\r\n"
          "FDB_AREA 3\r\n"
          "***\r\n"
          "; The areas group by group.\r\n"
          "OUTPUT_ALLFILES " +
          lists +
          "GROUPS.TXT\r\n"
          "INCLUDE_FGROUPS 1-4\r\n"
          "SORT_BY_GROUPS Yes\r\n"
          "***\r\n",
      host_.ReadFile("board/FELM.CFG"));
  // area_files is off here, yet the directory of the area named by FDB_AREA must exist.
  EXPECT_TRUE(host_.Exists("board/FILES/AREA3"));
}

TEST_F(BoardGeneratorTest, TooLongDirectoryIsRefused) {
  // The last part alone has 60 characters, so with "/FDB/" behind it the file-base path exceeds
  // its 60 however short the host's own path is.
  std::string dir = host_.Path(std::string(60, 'd'));
  std::string error;
  EXPECT_FALSE(GenerateBoard(dir, params_, &error));
  EXPECT_NE(std::string::npos, error.find("too long")) << error;
}

// The shares at their ends decide every entry.
TEST(AreaEntriesTest, SharesAtTheirEnds) {
  BoardParams params;
  params.MakePacked();
  params.entries_per_area = 200;
  params.comment_share = 0;
  params.new_share = 1;
  params.offline_share = 1;
  params.unlisted_share = 0;
  for (const EntrySpec& e : MakeAreaEntries(params, 1)) {
    EXPECT_FALSE(e.file_name.empty());
    EXPECT_TRUE(IsNewFileDate(params, e.file_date)) << std::hex << e.file_date;
    // Equality, not a bit test: no other attribute may be set. That is why the other shares are
    // put to 0 before each of these checks.
    EXPECT_EQ(hdr::kOffline, e.attribute);
  }
  params.new_share = 0;
  params.offline_share = 0;
  params.unlisted_share = 1;
  for (const EntrySpec& e : MakeAreaEntries(params, 1)) {
    EXPECT_FALSE(IsNewFileDate(params, e.file_date)) << std::hex << e.file_date;
    EXPECT_GE(e.file_date, PackDosDateTime(DateFields{1994, 1, 1, 0, 0, 0}));
    EXPECT_EQ(hdr::kUnlisted, e.attribute);
  }
  params.unlisted_share = 0;
  params.deleted_share = 1;
  for (const EntrySpec& e : MakeAreaEntries(params, 1)) EXPECT_EQ(hdr::kDeleted, e.attribute);
  // deleted_share is still 1, so a locked entry must carry both bits rather than lose the deleted
  // one.
  params.locked_share = 1;
  for (const EntrySpec& e : MakeAreaEntries(params, 1))
    EXPECT_EQ(hdr::kDeleted | hdr::kLocked, e.attribute);
  params.comment_share = 1;
  for (const EntrySpec& e : MakeAreaEntries(params, 1)) EXPECT_TRUE(e.file_name.empty());
}

TEST(AreaEntriesTest, NewFilesAcrossAMonthEnd) {
  // Both sides of the cut-off must hold entries whatever day today is.
  BoardParams params;
  params.entries_per_area = 100;
  params.new_share = 0.5;
  // With new_days at 7, counting back from 5 March 2024 reaches 27 February, over a leap day,
  // while from 8 March it reaches 1 March.
  for (int day : {1, 2, 5, 8}) {
    params.today = LocalDateTime{2024, 3, day, 9, 0, 0, 0};
    int fresh = 0;
    for (const EntrySpec& e : MakeAreaEntries(params, 1)) {
      if (e.file_name.empty()) continue;
      // DOS times count in steps of two seconds, so 23:59:58 is the last one of the day.
      EXPECT_LE(e.file_date, PackDosDateTime(DateFields{2024, 3, day, 23, 59, 58}));
      fresh += IsNewFileDate(params, e.file_date);
    }
    EXPECT_GT(fresh, 0) << day;
    EXPECT_LT(fresh, 100) << day;
  }
}

TEST(AreaEntriesTest, DescriptionsKeepTheirBounds) {
  BoardParams params;
  params.entries_per_area = 300;
  params.comment_share = 0;
  params.min_description = 40;
  params.max_description = 400;
  params.multi_line_share = 1;
  for (const EntrySpec& e : MakeAreaEntries(params, 7)) {
    const std::string& d = e.description;
    ASSERT_GE(d.size(), 40u);
    ASSERT_LE(d.size(), 400u);
    EXPECT_EQ(std::string::npos, d.find('\0'));
    // A text cut to its length must not end in a blank or in half or all of a line break.
    EXPECT_NE(' ', d.back());
    EXPECT_NE('\n', d.back());
    EXPECT_NE('\r', d.back());
    // Shorter texts may fit on one line, so a break is demanded only above 100 bytes, even with
    // the share at 1.
    if (d.size() > 100) {
      EXPECT_NE(std::string::npos, d.find("\r\n")) << d;
    }
    // Eight characters, a dot and three more: the longest DOS file name.
    EXPECT_LE(e.file_name.size(), 12u);
  }
}

}  // namespace
}  // namespace felm
