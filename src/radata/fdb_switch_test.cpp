#include "radata/fdb_switch.h"

#include <gtest/gtest.h>

#include "errors/exit_codes.h"
#include "testing/fdb_work_files.h"
#include "testing/test_host.h"

namespace felm {
namespace {

FdbSwitchPlan FullPlan() {
  FdbSwitchPlan plan;
  plan.area = 12;
  for (FdbKind kind : kSwitchOrder) plan.of(kind) = true;
  plan.sizes = {9, 9, 9};  // "new HDR!!" and so on
  return plan;
}

TEST(MarkerTest, TextReadsBackAndOnlyAWholeMarkerCounts) {
  FdbSwitchPlan plan = FullPlan();
  plan.of(FdbKind::kIndex) = false;
  plan.sizes = {194, 0, 1234};
  const std::string text = MarkerText(plan);
  EXPECT_EQ(text, "FELM compaction switch\r\nAREA 12\r\nTXT 1234\r\nHDR 194\r\nEND\r\n");
  FdbSwitchPlan read;
  ASSERT_TRUE(ParseMarker(text, &read));
  EXPECT_EQ(read.area, 12u);
  EXPECT_EQ(read.switches, plan.switches);
  EXPECT_EQ(read.sizes, plan.sizes);
  // A marker cut anywhere before its end line was never finished, and no
  // switch began.
  for (size_t cut = 0; cut < text.find("END"); ++cut)
    EXPECT_FALSE(ParseMarker(text.substr(0, cut), &read)) << cut;
  EXPECT_FALSE(ParseMarker("FELM compaction switch\r\nAREA 0\r\nEND\r\n", &read));
  EXPECT_FALSE(ParseMarker("FELM compaction switch\r\nAREA 3\r\nHDR x\r\nEND\r\n", &read));
}

// Area 12's files: "old" ones, "new" temporary files of 9 bytes, and a
// marker in one of the states a run cut short can leave.
class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() {
    for (const char* kind : {"HDR", "IDX", "TXT"})
      t_.WriteFile(std::string("FDB/") + kind + "/FDB12." + kind, std::string("old ") + kind);
  }
  void WriteTemporary(const char* kind) {
    t_.WriteFile(std::string("FDB/") + kind + "/COMPRESS." + kind, std::string("new ") + kind + "!!");
  }
  std::string Area(const char* kind) {
    return t_.ReadFile(std::string("FDB/") + kind + "/FDB12." + kind);
  }
  int Recover() {
    try {
      RecoverInterruptedSwitch(t_.files(), io_, stops_, t_.Path("FDB/"));
    } catch (const testing::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
  void ExpectClean() { EXPECT_FALSE(testing::HasFdbWorkFiles(t_, "FDB")); }

  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  Stops stops_{&t_.screen(), &t_.terminator(), &log_};
};

TEST_F(RecoveryTest, CompletesASwitchFromWhereItStopped) {
  // How many of the three renames (description, header, index) were done.
  for (int renamed = 0; renamed <= 3; ++renamed) {
    SCOPED_TRACE(renamed);
    const char* kinds[] = {"TXT", "HDR", "IDX"};
    for (int i = 0; i < 3; ++i) {
      if (i < renamed) {
        t_.WriteFile(std::string("FDB/") + kinds[i] + "/FDB12." + kinds[i],
                     std::string("new ") + kinds[i] + "!!");
      } else {
        WriteTemporary(kinds[i]);
      }
    }
    t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullPlan()));
    EXPECT_EQ(Recover(), -1) << t_.screen().console();
    for (const char* kind : kinds) EXPECT_EQ(Area(kind), std::string("new ") + kind + "!!");
    ExpectClean();
  }
}

TEST_F(RecoveryTest, WorkThatNeverReachedTheSwitchIsDropped) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind);
  std::string marker = MarkerText(FullPlan());
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", marker.substr(0, marker.size() - 6));  // cut short
  EXPECT_EQ(Recover(), -1);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
  // Without any marker the same.
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind);
  EXPECT_EQ(Recover(), -1);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
}

TEST_F(RecoveryTest, TemporaryFileNotAsRecordedStopsAndChangesNothing) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind);
  t_.WriteFile("FDB/TXT/COMPRESS.TXT", "something else");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullPlan()));
  EXPECT_EQ(Recover(), kExitFileBaseCheck);
  EXPECT_NE(t_.screen().console().find("Cannot finish the compaction of area 12"),
            std::string::npos);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  EXPECT_TRUE(t_.Exists("FDB/HDR/COMPRESS.MRK"));
}

TEST_F(RecoveryTest, MarkerHeldByARunningCompactionIsLeftToIt) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind);
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullPlan()));
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(t_.posix_files().OpenShared(t_.Path("FDB/HDR/COMPRESS.MRK"), OpenMode::kReadWrite,
                                        ShareMode::kDenyAll, &held),
            0);
  EXPECT_EQ(Recover(), kExitIoFailure);
  EXPECT_NE(t_.screen().console().find("Error (32), Sharing violation"), std::string::npos);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
}

}  // namespace
}  // namespace felm
