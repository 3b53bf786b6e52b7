/*
 * Runs the whole compaction on small file bases on disk and checks what remains: the entries, the
 * raw bytes, the console text and the result. On the usual path WriteAreas names areas by their
 * position, WriteArea gives an area its headers and descriptions, Compact runs, and ReadPacked
 * reads the area back. Compact gives -1 when the run reaches its end, with warnings or without,
 * and an exit code when it stops. A header's pointer counts bytes into the description text, so
 * pointers and text together decide whether an area is packed. Renames, locks and injected
 * failures must be in place before Compact is called.
 */
#include "compaction/compact_file_base.h"

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <map>

#include "compaction/compaction_test_fixture.h"
#include "errors/exit_codes.h"
#include "platform/dos_errors.h"
#include "platform/dos_file.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;

// The pointers in headers are byte offsets into text, and expected lists the names and texts that
// must remain, in header order. A text with zero bytes inside needs an explicit length, since a
// plain literal would end at its first zero.
struct AreaCase {
  const char* what;
  std::vector<FdbHeader> headers;
  std::string text;
  std::vector<Listed> expected;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the one that holds
// AreaCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.what; }

// Each case on a file base in upper case and on one in lower and mixed case.
class CompactAreaTest : public CompactionTest,
                        public ::testing::WithParamInterface<std::tuple<AreaCase, bool>> {};

// A run that loses, reorders or mixes up entries shows in ReadPacked, and one that leaves a second
// spelling of a file shows in ExpectOneFilePerName.
TEST_P(CompactAreaTest, LeavesTheLiveEntriesPacked) {
  const auto& [c, mixed_case] = GetParam();
  WriteAreas({"Area"});
  WriteArea(1, c.headers, c.text);
  // The files must be on disk before their names can change, so this comes after WriteArea and
  // before the run.
  if (mixed_case) MixCase();
  EXPECT_EQ(Compact(), -1) << t_.screen().console();
  EXPECT_EQ(ReadPacked(1), c.expected);
  ExpectOneFilePerName(1);
  ExpectNoWorkFiles();
  // The number is padded to three columns behind "# ", and nothing else may appear: an ordinary
  // area gives one line and no warning.
  EXPECT_EQ(t_.screen().console(), "Area #   1 - Area\n");
}

// With their zero bytes these two place the third text of the long case: 5000 + 1 = 5001 is where
// the second starts, 5001 + 70000 + 1 = 75002 holds a stray zero, and "end" starts at 75003.
const std::string kLong5000 = std::string(5000, 'x');
const std::string kLong70000 = std::string(70000, 'y');

// In the first case the text "one", zero, "two", zero has no byte for B, so the packed form gives
// B a zero at 4 and C moves from 4 to 5. In the case of decreasing pointers, "a" at 7, "b" at 3
// and "c" at 0 come out in the order A, B, C, and the spare zeros between them go. Of the deleted
// entries only the one that is also locked stays; being offline does not save DEL2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactAreaTest,
    ::testing::Combine(::testing::Values(
        AreaCase{"pointer -1 in a packed area gets a lone zero byte",
                 {TestEntry("A", 0), TestEntry("B", -1), TestEntry("C", 4)},
                 std::string("one\0two\0", 8),
                 {{"A", "one"}, {"B", ""}, {"C", "two"}}},
        AreaCase{"pointers beyond the file or negative mean no description",
                 {TestEntry("A", 0), TestEntry("B", 999), TestEntry("C", -7)},
                 std::string("one\0", 4),
                 {{"A", "one"}, {"B", ""}, {"C", ""}}},
        AreaCase{"a pointer equal to the file's size is an empty text",
                 {TestEntry("A", 0), TestEntry("B", 4)},
                 std::string("one\0", 4),
                 {{"A", "one"}, {"B", ""}}},
        AreaCase{"decreasing pointers are put in header order",
                 {TestEntry("A", 7), TestEntry("B", 3), TestEntry("C", 0)},
                 std::string("c\0\0b\0\0\0a\0", 9),
                 {{"A", "a"}, {"B", "b"}, {"C", "c"}}},
        AreaCase{"deleted entries go, deleted and locked ones and unlisted ones stay",
                 {TestEntry("DEL", 0, hdr::kDeleted), TestEntry("LOCKED", 2, hdr::kDeleted | hdr::kLocked),
                  TestEntry("UNLISTED", 4, hdr::kUnlisted), TestEntry("NA", 6, hdr::kNotAvailable),
                  TestEntry("DEL2", 8, hdr::kDeleted | hdr::kOffline)},
                 std::string("d\0l\0u\0n\0e\0", 10),
                 {{"LOCKED", "l"}, {"UNLISTED", "u"}, {"NA", "n"}}},
        AreaCase{"a description file without any zero byte: every text runs to its end",
                 {TestEntry("A", 0), TestEntry("B", 2)},
                 "hello",
                 {{"A", "hello"}, {"B", "llo"}}},
        AreaCase{"the last description ends at the end of the file",
                 {TestEntry("A", 0), TestEntry("B", 4)},
                 std::string("one\0two", 7),
                 {{"A", "one"}, {"B", "two"}}},
        AreaCase{"descriptions longer than the window are carried whole",
                 {TestEntry("A", 5001), TestEntry("B", 0), TestEntry("C", 75003)},
                 kLong5000 + '\0' + kLong70000 + '\0' + '\0' + "end",
                 {{"A", kLong70000}, {"B", kLong5000}, {"C", "end"}}},
        AreaCase{"bytes behind the last description are dropped",
                 {TestEntry("A", 0)},
                 std::string("one\0junk", 8),
                 {{"A", "one"}}},
        AreaCase{"two entries sharing a description get a copy each",
                 {TestEntry("A", 0), TestEntry("B", 0)},
                 std::string("one\0", 4),
                 {{"A", "one"}, {"B", "one"}}}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<AreaCase, bool>>& info) {
      // Combine varies its last generator fastest, so indexes 0 and 1 are the first case in upper
      // and in mixed case, and index / 2 is the case number. The descriptions cannot serve as
      // names, because GoogleTest does not accept spaces or punctuation there.
      return "Case" + std::to_string(info.index / 2) +
             (std::get<1>(info.param) ? "MixedCase" : "UpperCase");
    });

// An entry dropped in one block shifts all that follow, in later blocks too, so a wrong carry from
// block to block would pair names with the wrong texts.
TEST_F(CompactionTest, DeletedEntriesAcrossBlocksOf256) {
  std::vector<FdbHeader> headers;
  std::string text;
  std::vector<Listed> expected;
  for (int i = 0; i < 600; ++i) {
    std::string name(1, 'F');
    name += std::to_string(i);
    // Two close together inside the first block, the last of that block and the first of the next,
    // and the last entry of all: 595 of the 600 remain.
    const bool deleted = i == 3 || i == 5 || i == 255 || i == 256 || i == 599;
    // The pointer is the text's size before the entry's own text is added: F0 gets 0, and F1 gets
    // 8 after "text F0" and its zero.
    headers.push_back(TestEntry(name, static_cast<int32_t>(text.size()), deleted ? hdr::kDeleted : 0));
    // The zero is added as a character; as a string literal it would be empty and the texts would
    // run together.
    text += "text " + name + '\0';
    if (!deleted) expected.emplace_back(name, "text " + name);
  }
  WriteAreas({"Big"});
  WriteArea(1, headers, text);
  EXPECT_EQ(Compact(), -1);
  EXPECT_EQ(ReadPacked(1), expected);
}

// Sets a file's modification time far in the past, so that a rewrite shows.
void Age(testing::TestHost& t, const std::string& file) {
  // The first value is the access time and the second the modification time, both in seconds. A
  // failed assertion leaves only this helper, and the calling test goes on.
  struct utimbuf times = {1000000000, 1000000000};
  ASSERT_EQ(utime(t.Path(file).c_str(), &times), 0);
}

// A missing file gives -1, which cannot be mistaken for the aged time.
int64_t ModificationTime(testing::TestHost& t, const std::string& file) {
  struct stat st;
  return stat(t.Path(file).c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : -1;
}

// The layout is packed already: "one" and its zero fill 0 to 3, B's lone zero is at 4 and "two"
// starts at 5. Equal bytes alone would not tell an untouched file from one rewritten with the same
// contents, so the times are checked as well.
TEST_F(CompactionTest, PackedAreaKeepsItsFilesAndAWrongIndexIsRebuilt) {
  WriteAreas({"Packed", "Packed too"});
  const std::vector<FdbHeader> headers = {TestEntry("A", 0), TestEntry("B", 4), TestEntry("C", 5)};
  const std::string text("one\0\0two\0", 9);
  WriteArea(1, headers, text);
  WriteArea(2, headers, text);
  // Must come before the loop below, which records the files and ages them; a later write would
  // renew the time.
  t_.WriteFile(AreaFile("IDX", 2), "stale index");
  std::map<std::string, std::string> before;
  for (uint32_t area : {1u, 2u}) {
    for (const char* kind : {"HDR", "IDX", "TXT"}) {
      before[AreaFile(kind, area)] = t_.ReadFile(AreaFile(kind, area));
      Age(t_, AreaFile(kind, area));
    }
  }
  EXPECT_EQ(Compact(), -1);
  for (const auto& [file, bytes] : before) {
    if (file == AreaFile("IDX", 2)) continue;
    EXPECT_EQ(t_.ReadFile(file), bytes) << file;
    EXPECT_EQ(ModificationTime(t_, file), 1000000000) << file;
  }
  // Both areas have the same headers, so the index of area 1, which was right and stayed as it
  // was, is what the rebuilt one must equal.
  EXPECT_EQ(t_.ReadFile(AreaFile("IDX", 2)), before[AreaFile("IDX", 1)]);
  ExpectNoWorkFiles();
}

// With no header record nothing points into the description file, so it keeps its bytes, while the
// index has to match zero records and loses its stale ones.
TEST_F(CompactionTest, AreaWithoutRecordsOnlyEmptiesItsIndex) {
  WriteAreas({"Empty"});
  t_.WriteFile(AreaFile("HDR", 1), "");
  t_.WriteFile(AreaFile("TXT", 1), "left alone");
  t_.WriteFile(AreaFile("IDX", 1), "stale");
  EXPECT_EQ(Compact(), -1);
  EXPECT_EQ(t_.ReadFile(AreaFile("TXT", 1)), "left alone");
  EXPECT_EQ(t_.ReadFile(AreaFile("IDX", 1)), "");
  EXPECT_TRUE(t_.Exists(AreaFile("HDR", 1)));
  ExpectNoWorkFiles();
}

TEST_F(CompactionTest, MissingAreaFilesAreCreatedEmpty) {
  WriteAreas({"Nothing yet", "Header only"});
  // WriteArea is not used here, so the directories are made by hand. They must exist: only the
  // files in them are created by the run, and a missing directory stops it.
  t_.MakeDir("FDB/HDR");
  t_.MakeDir("FDB/IDX");
  t_.MakeDir("FDB/TXT");
  // One whole record written directly, so that area 2 has a header file but no description file or
  // index.
  t_.WriteFile(AreaFile("HDR", 2), std::string(reinterpret_cast<const char*>(
                                                   TestEntry("A", 0).bytes.data()),
                                               hdr::kRecordSize));
  EXPECT_EQ(Compact(), -1);
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    EXPECT_TRUE(t_.Exists(AreaFile(kind, 1))) << kind;
    EXPECT_EQ(t_.ReadFile(AreaFile(kind, 1)), "") << kind;
  }
  // Pointer 0 of an empty description file: an empty text.
  EXPECT_EQ(ReadPacked(2), (std::vector<Listed>{{"A", ""}}));
}

// A header file torn by a crash or a copy cut short: its whole records are
// compacted and the torn part is dropped, with one warning.
struct TornCase {
  const char* what;
  std::vector<FdbHeader> headers;
  std::string text;
  size_t torn;  // bytes of the partial record
  std::vector<Listed> expected;
  bool text_kept;  // the description file stays as it was
};
void PrintTo(const TornCase& c, std::ostream* os) { *os << c.what; }

class TornHeaderTest : public CompactionTest, public ::testing::WithParamInterface<TornCase> {};

// The warning must not count as a stop: Compact still gives -1, and the whole records are treated
// like those of any other area.
TEST_P(TornHeaderTest, WholeRecordsAreCompactedAndThePartIsDropped) {
  const TornCase& c = GetParam();
  WriteAreas({"Torn"});
  WriteArea(1, c.headers, c.text);
  // The extra bytes go behind the whole records. A case must keep torn below the record size, or
  // they would make up further whole records.
  t_.WriteFile(AreaFile("HDR", 1), t_.ReadFile(AreaFile("HDR", 1)) + std::string(c.torn, 'x'));
  Age(t_, AreaFile("TXT", 1));

  ASSERT_EQ(Compact(), -1) << t_.screen().console();
  EXPECT_EQ(t_.screen().console(),
            "Area #   1 - Torn\n" + t_.Path("FDB/") + "HDR\\FDB1.HDR ends in a partial record: " +
                std::to_string(c.torn) + (c.torn == 1 ? " byte" : " bytes") + " dropped\n");
  EXPECT_TRUE(stops_.warned());
  EXPECT_EQ(t_.ReadFile(AreaFile("HDR", 1)).size(), c.expected.size() * hdr::kRecordSize);
  EXPECT_EQ(ReadPacked(1), c.expected);
  // Compared as truth values, so both directions are checked: a kept file must have its old bytes
  // and its old time, a rewritten one must differ in both.
  EXPECT_EQ(t_.ReadFile(AreaFile("TXT", 1)) == c.text, c.text_kept);
  EXPECT_EQ(ModificationTime(t_, AreaFile("TXT", 1)) == 1000000000, c.text_kept);
  ExpectNoWorkFiles();

  // The next compaction finds the area whole: no warning, no change.
  const std::string header = t_.ReadFile(AreaFile("HDR", 1));
  // The console keeps the output of the first run, so only what comes after this point belongs to
  // the second.
  const size_t shown = t_.screen().console().size();
  ASSERT_EQ(Compact(), -1);
  EXPECT_EQ(t_.screen().console().substr(shown), "Area #   1 - Torn\n");
  EXPECT_EQ(t_.ReadFile(AreaFile("HDR", 1)), header);
}

// In the first case "one" at 4 moves to 0 because the deleted B held the text before it. In the
// second only the header file needs a change. In the third no whole record is left, so the
// descriptions are not touched.
INSTANTIATE_TEST_SUITE_P(
    Cases, TornHeaderTest,
    ::testing::Values(
        TornCase{"an unpacked area is compacted whole",
                 {TestEntry("A", 4), TestEntry("B", 0, hdr::kDeleted)},
                 std::string("two\0one\0", 8), 193, {{"A", "one"}}, false},
        TornCase{"a packed area keeps its description file",
                 {TestEntry("A", 0), TestEntry("B", 4)},
                 std::string("one\0two\0", 8), 1, {{"A", "one"}, {"B", "two"}}, true},
        TornCase{"a header file of a partial record only becomes empty",
                 {}, std::string("not read\0", 9), 100, {}, true}),
    [](const ::testing::TestParamInfo<TornCase>& info) { return "Case" + std::to_string(info.index); });

// An area's number is its position in FILES.RA, skipped records included: the fourth record must
// use the files numbered 4, though it is the only one compacted.
TEST_F(CompactionTest, SkippedRecordsStillCountAsAreas) {
  std::vector<FileAreaRecord> areas(4);
  areas[0].name = "Skipped by attribute";
  areas[0].attribute = 0x08;
  areas[1].name = "Skipped too";
  // 0x18 has bit 3 set along with bit 4, so the test must be on the bit and not on the whole value
  // 0x08.
  areas[1].attribute = 0x18;
  // areas[2] has no name.
  areas[3].name = "Fourth";
  areas[3].attribute = 0xF0;  // the upper bits do not matter
  ASSERT_TRUE(WriteFilesRa(t_.Path("FILES.RA"), areas));
  // A points at 2 and B at 0, so packing has to turn b, a into a, b. A changed description file
  // therefore shows that an area was taken.
  const std::vector<FdbHeader> unpacked = {TestEntry("A", 2), TestEntry("B", 0)};
  const std::string text("b\0a\0", 4);
  for (uint32_t area = 1; area <= 4; ++area) WriteArea(area, unpacked, text);
  EXPECT_EQ(Compact(), -1);
  for (uint32_t area = 1; area <= 3; ++area)
    EXPECT_EQ(t_.ReadFile(AreaFile("TXT", area)), text) << area;
  EXPECT_EQ(ReadPacked(4), (std::vector<Listed>{{"A", "a"}, {"B", "b"}}));
  EXPECT_EQ(t_.screen().console(), "Area #   4 - Fourth\n");
}

TEST_F(CompactionTest, AreaNumbersUpTo65535NameTheirFiles) {
  // Areas count from 1 and the vector from 0, so index 1233 is area 1234 and the last index is
  // area 65535. The records left without a name are skipped and print nothing.
  std::vector<std::string> names(65535);
  names[1233] = "Area 1234";
  names[65534] = "Last";
  WriteAreas(names);
  WriteArea(1234, {TestEntry("A", 2), TestEntry("B", 0)}, std::string("b\0a\0", 4));
  WriteArea(65535, {TestEntry("Z", 0, hdr::kDeleted), TestEntry("Y", 2)}, std::string("z\0y\0", 4));
  EXPECT_EQ(Compact(), -1);
  EXPECT_EQ(ReadPacked(1234), (std::vector<Listed>{{"A", "a"}, {"B", "b"}}));
  EXPECT_EQ(ReadPacked(65535), (std::vector<Listed>{{"Y", "y"}}));
  EXPECT_EQ(t_.screen().console(), "Area # 1234 - Area 1234\nArea # 65535 - Last\n");
}

TEST_F(CompactionTest, AreaFileHeldByAnotherProgramStopsWithCode32) {
  WriteAreas({"Busy"});
  WriteArea(1, {TestEntry("A", 2), TestEntry("B", 0)}, std::string("b\0a\0", 4));
  const std::string text = t_.ReadFile(AreaFile("TXT", 1));
  // Another program (or another FELM listing the area) reads the file.
  std::unique_ptr<FileHandle> reader;
  // The handle denies writing to others for as long as it lives, so it has to stay open across the
  // first run.
  ASSERT_EQ(t_.posix_files().OpenShared(t_.Path(AreaFile("TXT", 1)), OpenMode::kRead,
                                        ShareMode::kDenyWrite, &reader),
            0);
  EXPECT_EQ(Compact(), kExitIoFailure);
  EXPECT_NE(t_.screen().console().find("Error (32), Sharing violation\n"), std::string::npos)
      << t_.screen().console();
  EXPECT_EQ(t_.ReadFile(AreaFile("TXT", 1)), text);
  // Closing the handle ends the conflict. The same area then compacts normally, which shows that
  // the stopped run left nothing in its way.
  reader.reset();
  EXPECT_EQ(Compact(), -1);
  EXPECT_EQ(ReadPacked(1), (std::vector<Listed>{{"A", "a"}, {"B", "b"}}));
}

TEST_F(CompactionTest, TooManyOpenFilesSwitchesTheGatheredAreasFirst) {
  WriteAreas({"One", "Two"});
  for (uint32_t area : {1u, 2u})
    WriteArea(area, {TestEntry("A", 2), TestEntry("B", 0)}, std::string("b\0a\0", 4));
  // The open fails once, when area 1 is already gathered and holds its files open. The run has to
  // switch area 1, which closes them, and then try area 2 again instead of stopping.
  t_.files().FailOperation(1, dos::kTooManyOpenFiles, {FsOperation::kOpen, "FDB2.HDR"});
  EXPECT_EQ(Compact(), -1) << t_.screen().console();
  for (uint32_t area : {1u, 2u})
    EXPECT_EQ(ReadPacked(area), (std::vector<Listed>{{"A", "a"}, {"B", "b"}})) << area;
  ExpectNoWorkFiles();
}

// Board files copied over from DOS often come in lower or mixed case. Each
// case: the spellings the area's files (and directories, and work files a
// killed run left) are given before the compaction.
struct SpellingCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> renames;  // from, to
};
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.what; }

class CompactSpellingTest : public CompactionTest,
                            public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(CompactSpellingTest, CompactsEachAreaFileUnderItsOwnName) {
  WriteAreas({"Mixed", "Upper"});
  for (uint32_t area : {1u, 2u}) {
    WriteArea(area, {TestEntry("A", 4), TestEntry("GONE", 8, hdr::kDeleted), TestEntry("B", 0)},
              std::string("bbb\0aaa\0ddd\0", 12));
  }
  // Both are made before the renames, so that a case can respell them too. The run must clear them
  // away under whatever spelling they have.
  t_.WriteFile("FDB/HDR/FDB1.$HD", "left by a killed run");
  t_.WriteFile("FDB/HDR/COMPRESS.$MK", "left by a killed run");
  for (const auto& [from, to] : GetParam().renames) {
    // The last component takes the new spelling, in a directory that may
    // have been given one already.
    const size_t slash = to.rfind('/');
    // An earlier rename may have changed the parent, so it is looked up as it is on disk. For
    // "FDB/hdr" that gives the present spelling of "FDB" plus "/hdr"; "fdb" has no parent and is
    // used as it is.
    const std::string target = slash == std::string::npos
                                   ? to
                                   : testing::DiskSpelling(t_, to.substr(0, slash)) + to.substr(slash);
    std::filesystem::rename(t_.Path(testing::DiskSpelling(t_, from)), t_.Path(target));
  }
  // Taken after the renames and before the run, since this is the spelling that must survive the
  // replacement of each file.
  std::map<std::string, std::string> spelled;  // the file each kind must end in
  for (const char* kind : {"HDR", "IDX", "TXT"}) spelled[kind] = testing::DiskSpelling(t_, AreaFile(kind, 1));

  ASSERT_EQ(Compact(), -1) << t_.screen().console();
  EXPECT_FALSE(stops_.warned());
  const std::vector<Listed> packed = {{"A", "aaa"}, {"B", "bbb"}};
  EXPECT_EQ(ReadPacked(1), packed);
  EXPECT_EQ(ReadPacked(2), packed);
  for (const auto& [kind, file] : spelled) {
    const std::string directory = file.substr(0, file.rfind('/'));
    // The list must hold one name, the one from before. An fdb1.txt with a new FDB1.TXT beside it
    // would be two files for one DOS name.
    EXPECT_EQ(testing::CaseVariants(t_, directory, "FDB1." + kind),
              std::vector<std::string>{file.substr(file.rfind('/') + 1)})
        << kind;
  }
  ExpectNoWorkFiles();
}

// Area 2 keeps its file names in each case, but in the last one it too sits in respelled
// directories. The renames run in the order given.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactSpellingTest,
    ::testing::Values(
        SpellingCase{"upper case", {}},
        SpellingCase{"header in lower case", {{"FDB/HDR/FDB1.HDR", "FDB/HDR/fdb1.hdr"}}},
        SpellingCase{"descriptions in mixed case", {{"FDB/TXT/FDB1.TXT", "FDB/TXT/Fdb1.txt"}}},
        SpellingCase{"index in lower case", {{"FDB/IDX/FDB1.IDX", "FDB/IDX/fdb1.idx"}}},
        SpellingCase{"everything in lower case, work files a killed run left too",
                     {{"FDB/HDR/FDB1.HDR", "FDB/HDR/fdb1.hdr"},
                      {"FDB/IDX/FDB1.IDX", "FDB/IDX/fdb1.idx"},
                      {"FDB/TXT/FDB1.TXT", "FDB/TXT/fdb1.txt"},
                      {"FDB/HDR/FDB1.$HD", "FDB/HDR/fdb1.$hd"},
                      {"FDB/HDR/COMPRESS.$MK", "FDB/HDR/compress.$mk"},
                      {"FDB/HDR", "FDB/hdr"},
                      {"FDB/IDX", "FDB/Idx"},
                      {"FDB/TXT", "FDB/txt"},
                      {"FDB", "fdb"}}}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) {
      return "Case" + std::to_string(info.index);
    });

// With two candidates for one name the run cannot tell which is current, so it changes neither,
// warns and goes on to area 2.
TEST_F(CompactionTest, AreaFileUnderTwoSpellingsIsLeftAloneWithAWarning) {
  WriteAreas({"Doubled", "Fine"});
  const std::vector<FdbHeader> unpacked = {TestEntry("A", 2), TestEntry("B", 0)};
  const std::string text("b\0a\0", 4);
  WriteArea(1, unpacked, text);
  WriteArea(2, unpacked, text);
  // This makes a second file only where the file system tells upper from lower case.
  t_.WriteFile("FDB/TXT/fdb1.txt", "another copy");
  std::map<std::string, std::string> before;
  for (const char* file : {"FDB/HDR/FDB1.HDR", "FDB/IDX/FDB1.IDX", "FDB/TXT/FDB1.TXT",
                           "FDB/TXT/fdb1.txt"})
    before[file] = t_.ReadFile(file);

  ASSERT_EQ(Compact(), -1) << t_.screen().console();
  const std::string warning = t_.Path("FDB/") + "TXT\\FDB1.TXT and " + t_.Path("FDB/") +
                              "TXT\\fdb1.txt are one DOS name, area 1 not compressed";
  EXPECT_EQ(t_.screen().console(),
            "Area #   1 - Doubled\n" + warning + "\nArea #   2 - Fine\n");
  EXPECT_TRUE(stops_.warned());
  for (const auto& [file, bytes] : before) EXPECT_EQ(t_.ReadFile(file), bytes) << file;
  EXPECT_EQ(testing::CaseVariants(t_, "FDB/HDR", "FDB1.HDR").size(), 1u);
  EXPECT_EQ(ReadPacked(2), (std::vector<Listed>{{"A", "a"}, {"B", "b"}}));
  ExpectNoWorkFiles();
}

// A stop in the middle of a batch leaves no new files that no marker speaks
// for: the failed write's own, and those of the areas gathered before it.
TEST_F(CompactionTest, AStoppedBatchLeavesNoWorkFiles) {
  WriteAreas({"One", "Two"});
  for (uint32_t area : {1u, 2u})
    WriteArea(area, {TestEntry("A", 2), TestEntry("B", 0)}, std::string("b\0a\0", 4));
  const std::string before = t_.ReadFile(AreaFile("TXT", 2));
  // The failure comes while area 2's new descriptions are written. By then area 1 is gathered but
  // not switched, so its temporary files have to go as well.
  t_.files().FailOperation(1, dos::kDiskWriteError, {FsOperation::kWrite, "FDB2.$TX"});
  EXPECT_EQ(Compact(), kExitIoFailure);
  ExpectNoWorkFiles();
  EXPECT_EQ(t_.ReadFile(AreaFile("TXT", 2)), before);
}

TEST_F(CompactionTest, MissingFileBaseDirectoryStops) {
  WriteAreas({"Area"});
  t_.MakeDir("FDB/HDR");
  t_.MakeDir("FDB/TXT");
  // The check comes before the first area, so the message stands on the console without a progress
  // line.
  EXPECT_EQ(Compact(), kExitFileBaseCheck);
  EXPECT_EQ(t_.screen().console(), "Cannot find idx dir, " + t_.Path("FDB/") + "IDX\n");
}


class SharedFileBaseTest : public CompactionTest {
 protected:
  // The names go to the first areas.size() records, so the numbers passed must be 1, 2 and so on
  // without a gap. "gone" and its zero take 5 bytes, which is why KEPT points at 5.
  void WriteUnpackedAreas(const std::vector<uint32_t>& areas) {
    std::vector<std::string> names;
    for (size_t i = 0; i < areas.size(); ++i) names.push_back("Area");
    WriteAreas(names);
    for (uint32_t area : areas)
      WriteArea(area, {TestEntry("GONE", 0, hdr::kDeleted), TestEntry("KEPT", 5)},
                std::string("gone\0kept\0", 10));
  }
  // Three entries per area, in the order HDR, IDX, TXT, for comparing whole file bases before and
  // after a run.
  std::vector<std::string> Bytes(const std::vector<uint32_t>& areas) {
    std::vector<std::string> bytes;
    for (uint32_t area : areas) {
      for (const char* kind : {"HDR", "IDX", "TXT"}) bytes.push_back(t_.ReadFile(AreaFile(kind, area)));
    }
    return bytes;
  }
};

TEST_F(SharedFileBaseTest, AFileBaseLockedByAnotherRunIsNotWritten) {
  WriteUnpackedAreas({1, 2});
  // Another run's work file, being written: it must not vanish under it.
  t_.WriteFile("FDB/TXT/FDB2.$TX", "theirs");
  const std::vector<std::string> before = Bytes({1, 2});
  std::unique_ptr<FileHandle> other_run;
  // The lock lasts as long as other_run does. Finding it taken is a warning and not a stop, so the
  // run still gives -1.
  ASSERT_EQ(t_.posix_files().TakeRunLock(t_.Path("FDB/HDR/COMPRESS.LCK"), &other_run), 0);
  EXPECT_EQ(Compact(), -1);
  EXPECT_TRUE(stops_.warned());
  EXPECT_EQ(problems_.lines(),
            std::vector<std::string>{"The file base is not compressed: another program holds " +
                                     t_.Path("FDB/HDR/COMPRESS.LCK")});
  EXPECT_EQ(Bytes({1, 2}), before);
  EXPECT_EQ(t_.ReadFile("FDB/TXT/FDB2.$TX"), "theirs");
  // Once it is free, the compaction runs and leaves the lock file in place.
  other_run.reset();
  EXPECT_EQ(Compact(), -1);
  EXPECT_EQ(ReadPacked(2), (std::vector<Listed>{{"KEPT", "kept"}}));
  ExpectNoWorkFiles();
  EXPECT_TRUE(t_.Exists("FDB/HDR/COMPRESS.LCK"));
}

// Writes as the board does, without a lock, into one area's files when the
// compaction's switch makes its first batch durable: after the area was
// read and before its new files replace it.
class UploadAtSwitch : public FaultInjectionFileSystem {
 public:
  UploadAtSwitch(FileSystem* target, testing::TestHost* host, std::string file)
      : FaultInjectionFileSystem(target), host_(host), file_(std::move(file)) {}
  // Only the first call writes: file_ is cleared afterwards, so later syncs just pass through and
  // cannot change the area again once the run has made its decision. The write comes before the
  // real sync.
  int SyncFileSystem(const std::string& name) override {
    if (!file_.empty()) {
      host_->WriteFile(file_, host_->ReadFile(file_) + "+upload");
      file_.clear();
    }
    return FaultInjectionFileSystem::SyncFileSystem(name);
  }

 private:
  testing::TestHost* host_;
  std::string file_;
};

TEST_F(SharedFileBaseTest, AnAreaTheBoardChangedMeanwhileIsNotSwitched) {
  for (const char* kind : {"HDR", "TXT", "IDX"}) {
    SCOPED_TRACE(kind);
    // The report is compared as a whole, so lines from the previous kind must not remain in it.
    problems_ = RecordingProblemReport();
    WriteUnpackedAreas({1, 2, 3});
    const std::string changed = AreaFile(kind, 2);
    // Built after the areas are written, and anew for each kind, because one object makes its
    // change only once.
    UploadAtSwitch files(&t_.posix_files(), &t_, changed);
    EXPECT_EQ(Compact(&files), -1) << t_.screen().console();
    EXPECT_EQ(problems_.lines(),
              std::vector<std::string>{"Area 2 not compressed: " + t_.Path(changed) +
                                       " changed while it was compressed; the next run compresses "
                                       "it"});
    // Area 2 as the board left it, the others compacted.
    EXPECT_EQ(t_.ReadFile(changed).substr(t_.ReadFile(changed).size() - 7), "+upload");
    // Two records mean that the deleted GONE is still there and the area was not switched. When
    // the header file is the changed one, the division drops the few bytes added to it.
    EXPECT_EQ(t_.ReadFile(AreaFile("HDR", 2)).size() / hdr::kRecordSize, 2u);
    for (uint32_t area : {1u, 3u})
      EXPECT_EQ(ReadPacked(area), (std::vector<Listed>{{"KEPT", "kept"}})) << area;
    ExpectNoWorkFiles();
  }
}

}  // namespace
}  // namespace felm
