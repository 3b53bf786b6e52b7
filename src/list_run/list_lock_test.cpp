// The list run and a compaction by another run: a list is never made from an
// area whose files are locked or half switched.
#include <gtest/gtest.h>

#include "errors/exit_codes.h"
#include "radata/fdb_switch.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

using ListLockTest = ListRunFixture;

TEST_F(ListLockTest, AreaHeldByACompactionStopsAndKeepsThePreviousList) {
  host_.WriteFile("ALLFILES.TXT", "last night's list");
  AddArea("Busy", {File("A.ZIP", 1, "first")});
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(host_.posix_files().OpenShared(host_.Path("FDB/TXT/FDB1.TXT"), OpenMode::kReadWrite,
                                           ShareMode::kDenyAll, &held),
            0);
  EXPECT_EQ(RunToStop(), kExitIoFailure);
  EXPECT_EQ(List(), "last night's list");
  EXPECT_FALSE(host_.Exists("ALLFILES.TXT.$A$"));
  EXPECT_NE(Console().find("Error (32), Sharing violation\nFDB\\TXT\\FDB1.TXT\n"),
            std::string::npos)
      << Console();
}

TEST_F(ListLockTest, InterruptedSwitchIsCompletedBeforeTheAreasAreRead) {
  const std::vector<EntrySpec> entries = {File("A.ZIP", 1, "first"), File("B.ZIP", 2, "second")};
  // The old files are unpacked, which the list run would refuse; the
  // compaction that was cut short had its packed files ready.
  AddArea("Switching", entries, {}, false);
  ASSERT_TRUE(WriteArea(host_.Path("PACKED"), 1, entries));
  FdbSwitchPlan plan;
  plan.area = 1;
  const char* kinds[] = {"TXT", "HDR", "IDX"};
  for (size_t i = 0; i < 3; ++i) {
    std::string bytes = host_.ReadFile(std::string("PACKED/") + kinds[i] + "/FDB1." + kinds[i]);
    host_.WriteFile(std::string("FDB/") + kinds[i] + "/FDB1.$" + std::string(kinds[i], 2), bytes);
    plan.of(kSwitchOrder[i]) = true;
    plan.temporary_of(kSwitchOrder[i]) = SumOfBytes(bytes);
    plan.old_of(kSwitchOrder[i]) =
        SumOfBytes(host_.ReadFile(std::string("FDB/") + kinds[i] + "/FDB1." + kinds[i]));
  }
  host_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText({plan}));
  ListRunOutcome outcome = Run();
  EXPECT_TRUE(outcome.allfiles_published);
  EXPECT_NE(List().find("second"), std::string::npos);
  EXPECT_FALSE(host_.Exists("FDB/HDR/COMPRESS.MRK"));
  for (const char* kind : kinds) {
    EXPECT_EQ(host_.ReadFile(std::string("FDB/") + kind + "/FDB1." + kind),
              host_.ReadFile(std::string("PACKED/") + kind + "/FDB1." + kind));
  }
}

}  // namespace
}  // namespace felm
