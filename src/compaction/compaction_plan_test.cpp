/*
 * Compares plans with small file bases laid out by the fixture. Each plan is taken through a file
 * system that refuses writes, so an attempt to change something fails the test. The parameterized
 * test then runs the real compaction on the same files and holds its result against the plan; the
 * tests after it cover missing files, doubled spellings, torn records and a stop.
 */
#include "compaction/compaction_plan.h"

#include <filesystem>

#include "compaction/compaction_test_fixture.h"
#include "errors/exit_codes.h"
#include "platform/read_only_file_system.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;

// The plan must foretell exactly what the compaction then does.
struct PlanCase {
  const char* what;
  std::vector<FdbHeader> headers;
  // The descriptions with their zero bytes; the header pointers are offsets into this text.
  std::string text;
  bool spoil_index = false;
  // From here on, what the plan is expected to say. The defaults describe an area that needs no
  // change.
  int64_t removed = 0;
  int64_t moved = 0;
  bool rewrite = false;
  bool index_rebuilt = false;
};
// GoogleTest finds this by argument-dependent lookup and names a failing case by its text instead
// of dumping its bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.what; }

class CompactionPlanTest : public CompactionTest, public ::testing::WithParamInterface<PlanCase> {
 protected:
  // Plans through a file system that refuses every write; -1 when the plan
  // returns, else the exit code of its stop.
  int Plan(FileBaseCompactionPlan* plan) {
    ReadOnlyFileSystem read_only(&t_.files());
    CompactionContext context{&read_only, &io_, &stops_, &t_.screen()};
    int code = -1;
    try {
      *plan = PlanFileBaseCompaction(context, t_.Path("FILES.RA"), t_.Path("FDB/"));
    } catch (const testing::ProgramExit& exit) {
      code = exit.code;
    }
    // The message is built only when the expectation fails, so front() is reached only with a
    // refusal in the list.
    EXPECT_TRUE(read_only.refusals().empty()) << read_only.refusals().front();
    return code;
  }

  int64_t FileSize(const std::string& relative) {
    return static_cast<int64_t>(t_.ReadFile(relative).size());
  }
};

TEST_P(CompactionPlanTest, ForetellsWhatTheCompactionDoes) {
  const PlanCase& c = GetParam();
  WriteAreas({"Area"});
  WriteArea(1, c.headers, c.text);
  // Spoils the index alone; the header and description files stay packed, so no rewrite is
  // expected.
  if (c.spoil_index) t_.WriteFile(AreaFile("IDX", 1), std::string(c.headers.size() * 21, 'x'));
  const std::string idx_before = t_.ReadFile(AreaFile("IDX", 1));
  FileBaseCompactionPlan plan;
  // The plan has to be taken before Compact, which changes the files it describes.
  ASSERT_EQ(Plan(&plan), -1);
  EXPECT_EQ(plan.areas, 1);
  const bool changes = c.rewrite || c.index_rebuilt;
  ASSERT_EQ(plan.changed.size(), changes ? 1u : 0u);
  const std::string hdr_before = t_.ReadFile(AreaFile("HDR", 1));
  const std::string txt_before = t_.ReadFile(AreaFile("TXT", 1));

  ASSERT_EQ(Compact(), -1);
  // Also holds the other way round: where only the index is wrong, the header and description
  // files must stay the same byte for byte.
  EXPECT_EQ(t_.ReadFile(AreaFile("HDR", 1)) != hdr_before ||
                t_.ReadFile(AreaFile("TXT", 1)) != txt_before,
            c.rewrite);
  // An area without changes is not listed, so there is no changed[0] to look at.
  if (!changes) return;
  const AreaCompactionPlan& area = plan.changed[0];
  EXPECT_EQ(area.area, 1u);
  EXPECT_EQ(area.name, "Area");
  EXPECT_EQ(area.rewrite, c.rewrite);
  EXPECT_EQ(area.index_rebuilt, c.index_rebuilt);
  EXPECT_EQ(area.removed, c.removed);
  EXPECT_EQ(area.moved, c.moved);
  EXPECT_EQ(area.entries, static_cast<int64_t>(c.headers.size()));
  EXPECT_EQ(area.text_bytes, static_cast<int64_t>(c.text.size()));
  // In the case with the deleted entry, 4 entries less 1 removed leave 3 header records, and the
  // description file shrinks from 16 bytes to 12.
  EXPECT_EQ(FileSize(AreaFile("HDR", 1)),
            (area.entries - area.removed) * static_cast<int64_t>(hdr::kRecordSize));
  if (area.rewrite) {
    EXPECT_EQ(FileSize(AreaFile("TXT", 1)), area.text_bytes_after);
  }
  EXPECT_EQ(plan.removed(), c.removed);
  EXPECT_EQ(plan.moved(), c.moved);
}

// The texts are given with their length, because a string made from the bare literal would end at
// its first zero byte. Out of order, pointers 4 and 0 become 0 and 4, so both entries move. With
// bytes left over, the only description ends at 4 of 13 bytes: a rewrite in which nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactionPlanTest,
    ::testing::Values(
        PlanCase{"a packed area stays as it is",
                 {TestEntry("A", 0), TestEntry("B", 4)},
                 std::string("one\0two\0", 8)},
        PlanCase{"a deleted entry goes and the descriptions after it move",
                 {TestEntry("A", 0), TestEntry("DEL", 4, hdr::kDeleted), TestEntry("C", 8),
                  TestEntry("D", 12)},
                 std::string("one\0two\0thr\0fou\0", 16),
                 false, 1, 2, true},
        PlanCase{"a deleted and locked entry stays",
                 {TestEntry("A", 0), TestEntry("L", 4, hdr::kDeleted | hdr::kLocked)},
                 std::string("one\0two\0", 8)},
        PlanCase{"descriptions out of header order are put in order",
                 {TestEntry("A", 4), TestEntry("B", 0)},
                 std::string("bbb\0aaa\0", 8),
                 false, 0, 2, true},
        PlanCase{"bytes behind the last description are dropped",
                 {TestEntry("A", 0)},
                 std::string("one\0left over", 13),
                 false, 0, 0, true},
        PlanCase{"only a wrong index is rebuilt",
                 {TestEntry("A", 0), TestEntry("B", 4)},
                 std::string("one\0two\0", 8),
                 true, 0, 0, false, true}));

TEST_F(CompactionPlanTest, CountsMissingAreaFilesAndAnUnfinishedSwitch) {
  // The empty record is no area to compact but still takes number 2, so "Here" is area 3. Two
  // areas are counted, and only the first is listed, as the third is packed.
  WriteAreas({"Gone", "", "Here"});
  WriteArea(3, {TestEntry("A", 0)}, std::string("one\0", 4));
  t_.MakeDir("FDB/HDR");
  // The marker may be empty: the plan asks only whether the file is there.
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", "");
  FileBaseCompactionPlan plan;
  ASSERT_EQ(Plan(&plan), -1);
  EXPECT_EQ(plan.areas, 2);
  ASSERT_EQ(plan.changed.size(), 1u);
  EXPECT_EQ(plan.changed[0].area, 1u);
  EXPECT_TRUE(plan.changed[0].files_missing);
  EXPECT_TRUE(plan.unfinished_switch);
  EXPECT_FALSE(t_.Exists(AreaFile("HDR", 1)));
}

// An area file under two spellings: the plan, like the compaction, leaves
// the area alone and says why; a file in another case is read as its own.
TEST_F(CompactionPlanTest, ForetellsAreasLeftAloneAndReadsOtherSpellings) {
  WriteAreas({"Doubled", "Lower"});
  // Pointers 2 and 0 are out of order and would call for a rewrite, so the false rewrite at the
  // end shows that the area was not planned at all.
  WriteArea(1, {TestEntry("A", 2), TestEntry("B", 0)}, std::string("b\0a\0", 4));
  WriteArea(2, {TestEntry("A", 0), TestEntry("B", 4)}, std::string("one\0two\0", 8));
  // Needs a file system that tells case apart; elsewhere this would write to the same file again.
  t_.WriteFile("FDB/HDR/fdb1.hdr", t_.ReadFile(AreaFile("HDR", 1)));
  // If the planner missed the lower-case name, area 2 would be listed for a missing file and the
  // count of 1 would fail.
  std::filesystem::rename(t_.Path(AreaFile("TXT", 2)), t_.Path("FDB/TXT/fdb2.txt"));
  FileBaseCompactionPlan plan;
  ASSERT_EQ(Plan(&plan), -1);
  ASSERT_EQ(plan.changed.size(), 1u);
  EXPECT_EQ(plan.changed[0].area, 1u);
  EXPECT_EQ(plan.changed[0].left_alone, t_.Path("FDB/") + "HDR\\FDB1.HDR and " + t_.Path("FDB/") +
                                            "HDR\\fdb1.hdr are one DOS name");
  EXPECT_FALSE(plan.changed[0].rewrite);
}

TEST_F(CompactionPlanTest, CountsATornHeaderRecordAndStopsWhereTheCompactionWould) {
  WriteAreas({"Area"});
  WriteArea(1, {TestEntry("A", 0)}, std::string("one\0", 4));
  // The whole record before the torn bytes is packed and its index fits, so the torn bytes alone
  // put the area on the list.
  t_.WriteFile(AreaFile("HDR", 1), t_.ReadFile(AreaFile("HDR", 1)) + "xyz");
  FileBaseCompactionPlan plan;
  ASSERT_EQ(Plan(&plan), -1);
  ASSERT_EQ(plan.changed.size(), 1u);
  EXPECT_EQ(plan.changed[0].torn_bytes, 3);
  EXPECT_EQ(plan.changed[0].entries, 1);
  EXPECT_FALSE(plan.changed[0].rewrite);
  // Without the index directory the check of the file base stops the program before an area is
  // read.
  std::filesystem::remove_all(t_.Path("FDB/IDX"));
  EXPECT_EQ(Plan(&plan), kExitFileBaseCheck);
}

}  // namespace
}  // namespace felm
