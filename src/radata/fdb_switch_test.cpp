/*
 * Exercises the marker text that records a batch of file switches, the rule that tells a
 * compaction's own work files from others, and the recovery that finishes or drops a switch cut
 * short. The recovery fixtures lay out old area files, new temporary files and a marker, run the
 * recovery against them, then read the area files back to see which generation won. The old
 * contents are 7 bytes long and the new ones 9, the size FullBatch() records. StampedRecoveryTest
 * adds file stamps, which must be taken while both generations still lie side by side, before a
 * rename or an upload is acted out.
 */
#include "radata/fdb_switch.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "errors/exit_codes.h"
#include "testing/fdb_work_files.h"
#include "testing/test_host.h"

namespace felm {
namespace {

// Areas 12 and 13, every file switching, with temporary files of 9 bytes
// ("new HDR!!" and so on).
std::vector<FdbSwitchPlan> FullBatch() {
  std::vector<FdbSwitchPlan> batch(2);
  batch[0].area = 12;
  batch[1].area = 13;
  for (FdbSwitchPlan& plan : batch) {
    for (FdbKind kind : kSwitchOrder) plan.of(kind) = true;
    plan.sizes = {9, 9, 9};
  }
  return batch;
}

TEST(MarkerTest, TextReadsBackAndOnlyAWholeMarkerCounts) {
  std::vector<FdbSwitchPlan> batch = FullBatch();
  batch[0].of(FdbKind::kIndex) = false;
  // The sizes stand in FdbKind order, header, index, text, while the marker lists the text file
  // first, as kSwitchOrder does. A kind that does not switch gets no line at all, so area 12
  // yields TXT 1234 and HDR 194 and its index size of 0 is not written.
  batch[0].sizes = {194, 0, 1234};
  batch[1].of(FdbKind::kText) = false;
  batch[1].of(FdbKind::kHeader) = false;
  batch[1].sizes = {0, 41, 0};
  const std::string text = MarkerText(batch);
  EXPECT_EQ(text,
            "FELM compaction switch\r\nAREA 12\r\nTXT 1234\r\nHDR 194\r\nAREA 13\r\nIDX 41\r\n"
            "END\r\n");
  std::vector<FdbSwitchPlan> read;
  ASSERT_TRUE(ParseMarker(text, &read));
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].area, batch[i].area);
    EXPECT_EQ(read[i].switches, batch[i].switches);
    EXPECT_EQ(read[i].sizes, batch[i].sizes);
  }
  // Each prefix that stops short of the END line must be refused, even one that breaks off cleanly
  // after a whole line. Otherwise a marker half written would pass for a shorter batch.
  for (size_t cut = 0; cut < text.find("END"); ++cut)
    EXPECT_FALSE(ParseMarker(text.substr(0, cut), &read)) << cut;
  // Three complete markers with bad content: area number 0, a size that is no number, and a size
  // line with no AREA line before it to belong to.
  EXPECT_FALSE(ParseMarker("FELM compaction switch\r\nAREA 0\r\nEND\r\n", &read));
  EXPECT_FALSE(ParseMarker("FELM compaction switch\r\nAREA 3\r\nHDR x\r\nEND\r\n", &read));
  EXPECT_FALSE(ParseMarker("FELM compaction switch\r\nHDR 3\r\nEND\r\n", &read));
}

// The kind stands for the directory a name was found in, so FDB1.$HD counts among the headers but
// not among the texts. Letter case does not matter, the area number must be there and be digits
// only, and the finished marker COMPRESS.MRK is not a work file while its unfinished form
// COMPRESS.$MK is.
TEST(WorkFileNameTest, OnlyTheCompactionsOwnNames) {
  struct Case {
    FdbKind kind;
    const char* name;
    bool work;
  };
  for (const Case& c :
       {Case{FdbKind::kHeader, "FDB12.$HD", true}, Case{FdbKind::kHeader, "fdb65535.$hd", true},
        Case{FdbKind::kHeader, "COMPRESS.$MK", true}, Case{FdbKind::kIndex, "FDB1.$ID", true},
        Case{FdbKind::kText, "FDB1.$TX", true}, Case{FdbKind::kText, "FDB1.$HD", false},
        Case{FdbKind::kHeader, "FDB1.HDR", false}, Case{FdbKind::kHeader, "FDB.$HD", false},
        Case{FdbKind::kHeader, "FDBX1.$HD", false}, Case{FdbKind::kHeader, "COMPRESS.MRK", false},
        Case{FdbKind::kText, "MY.$TX", false}}) {
    EXPECT_EQ(FdbWorkFiles::IsWorkFileName(c.kind, c.name), c.work) << c.name;
  }
  EXPECT_EQ(FdbWorkFiles("C:\\FDB\\").Temporary(FdbKind::kText, 7), "C:\\FDB\\TXT\\FDB7.$TX");
}

// The files of areas 12 and 13: "old" ones, "new" temporary files of 9
// bytes, and a marker in one of the states a run cut short can leave.
class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() {
    for (const char* area : {"12", "13"}) {
      for (const char* kind : {"HDR", "IDX", "TXT"})
        t_.WriteFile(AreaName(kind, area), std::string("old ") + kind);
    }
  }
  static std::string AreaName(const char* kind, const char* area) {
    return std::string("FDB/") + kind + "/FDB" + area + "." + kind;
  }
  static std::string TemporaryName(const char* kind, const char* area) {
    // The extension is a dollar sign and the first two letters of the kind: HDR in area 12 gives
    // FDB12.$HD.
    return std::string("FDB/") + kind + "/FDB" + area + ".$" + std::string(kind, 2);
  }
  void WriteTemporary(const char* kind, const char* area) {
    t_.WriteFile(TemporaryName(kind, area), std::string("new ") + kind + "!!");
  }
  std::string Area(const char* kind, const char* area = "12") {
    return t_.ReadFile(AreaName(kind, area));
  }
  // Gives the exit code if the program was stopped, or -1 if both steps returned. The recovery has
  // to run first, as it renames the temporary files that the clean-up would delete; when it stops
  // the program, the clean-up does not run at all.
  int Recover() {
    try {
      RecoverInterruptedSwitch(t_.files(), io_, stops_, t_.Path("FDB/"));
      RemoveLeftoverWorkFiles(t_.files(), io_, stops_, FdbWorkFiles(t_.Path("FDB/")));
    } catch (const testing::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
  void ExpectClean() { EXPECT_FALSE(testing::HasFdbWorkFiles(t_, "FDB")); }

  // The order of these members matters: the log takes the addresses of the host's parts and of the
  // status, and the stops take those of the log and the report, so each must be declared after
  // what it points to.
  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  RecordingProblemReport problems_;
  Stops stops_{&t_.screen(), &t_.terminator(), &log_, &problems_};
};

TEST_F(RecoveryTest, CompletesABatchFromWhereItStopped) {
  // How many of the six renames (area 12's description, header, index
  // files, then area 13's) were done.
  const char* kinds[] = {"TXT", "HDR", "IDX"};
  const char* areas[] = {"12", "13"};
  // Both ends count, giving seven states from nothing renamed to everything renamed. Rename i
  // concerns kind i % 3 of area i / 3: with four renames done, area 12 is complete, area 13 has
  // its new description file, and i = 4, the header of area 13, is the first still waiting.
  for (int renamed = 0; renamed <= 6; ++renamed) {
    SCOPED_TRACE(renamed);
    for (int i = 0; i < 6; ++i) {
      const char* kind = kinds[i % 3];
      const char* area = areas[i / 3];
      if (i < renamed) {
        // A finished rename leaves the new contents under the area's name and no temporary file,
        // so none is written here. The previous round has ended with ExpectClean(), so none is
        // left over either.
        t_.WriteFile(AreaName(kind, area), std::string("new ") + kind + "!!");
      } else {
        t_.WriteFile(AreaName(kind, area), std::string("old ") + kind);
        WriteTemporary(kind, area);
      }
    }
    // This marker carries no stamps, only areas, kinds and sizes. The recovery must therefore
    // accept a missing temporary file as one already renamed when the area file has the recorded
    // size.
    t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
    EXPECT_EQ(Recover(), -1) << t_.screen().console();
    for (const char* area : areas) {
      for (const char* kind : kinds) EXPECT_EQ(Area(kind, area), std::string("new ") + kind + "!!");
    }
    ExpectClean();
  }
}

// Goes through the cases in which no valid marker names area 12. Its temporary files may be
// incomplete then, so they are deleted and the old files stay in force.
TEST_F(RecoveryTest, WorkThatNeverReachedTheSwitchIsDropped) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  // The text is complete, but under the temporary name it does not count: the switch is decided
  // only once the marker stands as COMPRESS.MRK.
  t_.WriteFile("FDB/HDR/COMPRESS.$MK", MarkerText(FullBatch()));
  // The previous batch's marker: its areas were switched.
  std::vector<FdbSwitchPlan> previous = FullBatch();
  previous.resize(1);
  // Area 11 has no files in this fixture. Its marker must neither stop the recovery nor lend its
  // authority to the temporary files of area 12.
  previous[0].area = 11;
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(previous));
  EXPECT_EQ(Recover(), -1) << t_.screen().console();
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
  // A marker cut short, or none at all: the same.
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  std::string marker = MarkerText(FullBatch());
  // The END line takes 5 bytes with its line break, so cutting 6 also removes the line feed of the
  // last size line.
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", marker.substr(0, marker.size() - 6));
  EXPECT_EQ(Recover(), -1);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  EXPECT_EQ(Recover(), -1);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
  // Files of the sysop's own that look a little alike stay.
  t_.WriteFile("FDB/HDR/NOTES.$HD", "mine");
  t_.WriteFile("FDB/TXT/FDB12.TX$", "mine");
  EXPECT_EQ(Recover(), -1);
  EXPECT_EQ(t_.ReadFile("FDB/HDR/NOTES.$HD"), "mine");
  EXPECT_EQ(t_.ReadFile("FDB/TXT/FDB12.TX$"), "mine");
}

// One wrong temporary file holds back its whole area. The description file comes first in the
// switch order and its temporary file is fine, yet it stays old too, so all three must be checked
// before the first rename. Area 13 is still completed, and the program warns instead of stopping.
TEST_F(RecoveryTest, TemporaryFileNotAsRecordedLeavesItsAreaAsItIs) {
  for (const char* area : {"12", "13"}) {
    for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, area);
  }
  // These are 14 bytes where the marker records 9.
  t_.WriteFile(TemporaryName("HDR", "12"), "something else");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
  EXPECT_EQ(Recover(), -1);
  EXPECT_TRUE(stops_.warned());
  EXPECT_NE(problems_.Text().find("compaction of area 12 is not finished"), std::string::npos)
      << problems_.Text();
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    EXPECT_EQ(Area(kind), std::string("old ") + kind);
    EXPECT_EQ(Area(kind, "13"), std::string("new ") + kind + "!!");
  }
  ExpectClean();
}

// Markers as a compaction writes them, with the stamps of the area files
// and of the temporary files, and the board at work after the run was cut
// short: an upload appends to the header and description files it finds.
class StampedRecoveryTest : public RecoveryTest {
 protected:
  // Call this once the old and the temporary files both exist and before any of them is renamed or
  // appended to. A file missing at that point fails the expectation on its stamp.
  std::vector<FdbSwitchPlan> StampedBatch() {
    std::vector<FdbSwitchPlan> batch = FullBatch();
    for (FdbSwitchPlan& plan : batch) {
      const std::string area = std::to_string(plan.area);
      for (FdbKind kind : kSwitchOrder) {
        const char* name = kKinds[static_cast<size_t>(kind)];
        EXPECT_EQ(t_.files().Stamp(t_.Path(AreaName(name, area.c_str())), &plan.old_of(kind)), 0);
        EXPECT_EQ(t_.files().Stamp(t_.Path(TemporaryName(name, area.c_str())),
                                   &plan.temporary_of(kind)),
                  0);
      }
    }
    return batch;
  }
  // The switch's own rename of one temporary file.
  void Rename(const char* kind, const char* area) {
    // A real rename, not a rewrite, so that the file under the area's name is the very one whose
    // stamp the marker holds. A failed assertion here leaves only this helper; the test itself
    // runs on.
    ASSERT_EQ(std::rename(t_.Path(TemporaryName(kind, area)).c_str(),
                          t_.Path(AreaName(kind, area)).c_str()),
              0);
  }
  void Append(const char* kind, const char* area) {
    // Adds 7 bytes, so the file no longer has its recorded size: "old HDR" grows from 7 bytes to
    // 14, "new HDR!!" from 9 to 16.
    t_.WriteFile(AreaName(kind, area), t_.ReadFile(AreaName(kind, area)) + "+upload");
  }
  static constexpr const char* kKinds[] = {"HDR", "IDX", "TXT"};  // by FdbKind
};

// What counts is whether area 12 can still be brought to one consistent generation. If nothing was
// renamed and the old files are unchanged, it is switched; if they have changed or the temporary
// files are gone, it stays old with a warning. If everything was renamed, later uploads are kept.
// With only some files renamed and an old one changed since, neither generation fits, and the
// program stops.
TEST_F(StampedRecoveryTest, CompletesOnlyAreasAsTheSwitchLeftThem) {
  const std::string old_hdr = "old HDR", new_hdr = "new HDR!!";
  struct Case {
    const char* what;
    std::vector<const char*> renamed;  // area 12's kinds renamed before the cut
    std::vector<const char*> appended;  // area 12's files the board wrote since
    bool temporaries_deleted;           // by some other program
    // Holds -1 where the recovery is to return normally.
    int exit;
    bool warned;
    std::string header, text;  // area 12's files afterwards
  };
  const Case cases[] = {
      {"nothing renamed, nothing changed", {}, {}, false, -1, false, new_hdr, "new TXT!!"},
      {"description renamed", {"TXT"}, {}, false, -1, false, new_hdr, "new TXT!!"},
      {"all renamed, then an upload", {"TXT", "HDR", "IDX"}, {"HDR", "TXT"}, false, -1, false,
       new_hdr + "+upload", "new TXT!!+upload"},
      {"an upload before any rename", {}, {"HDR", "TXT"}, false, -1, true, old_hdr + "+upload",
       "old TXT+upload"},
      {"an index entry before any rename", {}, {"IDX"}, false, -1, true, old_hdr, "old TXT"},
      {"temporary files deleted by another program", {}, {}, true, -1, true, old_hdr, "old TXT"},
      {"an upload under the new description file", {"TXT"}, {"HDR", "TXT"}, false,
       kExitFileBaseCheck, false, old_hdr + "+upload", "new TXT!!+upload"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* area : {"12", "13"}) {
      for (const char* kind : kKinds) {
        t_.WriteFile(AreaName(kind, area), std::string("old ") + kind);
        WriteTemporary(kind, area);
      }
    }
    // The marker has to be written before the renames and uploads below, since it must describe
    // the files as the compaction saw them.
    t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(StampedBatch()));
    for (const char* kind : c.renamed) Rename(kind, "12");
    for (const char* kind : c.appended) Append(kind, "12");
    if (c.temporaries_deleted) {
      for (const char* kind : kKinds) std::remove(t_.Path(TemporaryName(kind, "12")).c_str());
    }
    // A new object for each case, so that warned() tells of this case alone and not of an earlier
    // one.
    Stops stops{&t_.screen(), &t_.terminator(), &log_, &problems_};
    int exit = -1;
    try {
      // Only the recovery runs here, without the clean-up that Recover() adds, so what is left
      // afterwards is its own doing.
      RecoverInterruptedSwitch(t_.files(), io_, stops, t_.Path("FDB/"));
    } catch (const testing::ProgramExit& e) {
      exit = e.code;
    }
    EXPECT_EQ(exit, c.exit) << t_.screen().console();
    EXPECT_EQ(stops.warned(), c.warned) << problems_.Text();
    EXPECT_EQ(Area("HDR"), c.header);
    EXPECT_EQ(Area("TXT"), c.text);
    // The other area of the batch is completed whatever became of area 12.
    for (const char* kind : kKinds) EXPECT_EQ(Area(kind, "13"), std::string("new ") + kind + "!!");
    // The marker goes once nothing more can be done for the batch, including the cases that end in
    // a warning. It stays only when the program stops, so that the unfinished state remains on
    // record. Area 13 is complete even then, so the stop must come after the other areas were
    // handled.
    EXPECT_EQ(t_.Exists("FDB/HDR/COMPRESS.MRK"), c.exit == kExitFileBaseCheck);
    if (c.exit == kExitFileBaseCheck) {
      EXPECT_NE(t_.screen().console().find("Cannot finish the compaction of area 12"),
                std::string::npos);
      // What the sysop needs to put the header right is still there.
      EXPECT_EQ(t_.ReadFile(TemporaryName("HDR", "12")), new_hdr);
      std::remove(t_.Path("FDB/HDR/COMPRESS.MRK").c_str());
    }
    // Some cases leave temporary files behind, and those of one case must not reach the next.
    for (const char* kind : kKinds) {
      for (const char* area : {"12", "13"}) std::remove(t_.Path(TemporaryName(kind, area)).c_str());
    }
  }
}

// Without the lock the recovery may not touch anything: it returns false with a warning, and the
// marker and temporary files stay for a later run to complete.
TEST_F(RecoveryTest, ALockedFileBaseIsLeftToItsHolder) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
  // The lock lasts as long as this handle, so the handle must outlive the recovery call.
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(t_.posix_files().TakeRunLock(t_.Path("FDB/HDR/COMPRESS.LCK"), &held), 0);
  Stops stops{&t_.screen(), &t_.terminator(), &log_, &problems_};
  EXPECT_FALSE(RecoverInterruptedSwitch(t_.files(), io_, stops, t_.Path("FDB/")));
  EXPECT_TRUE(stops.warned());
  EXPECT_NE(problems_.Text().find("another program holds " + t_.Path("FDB/HDR/COMPRESS.LCK")),
            std::string::npos)
      << problems_.Text();
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    EXPECT_EQ(Area(kind), std::string("old ") + kind);
    EXPECT_EQ(t_.ReadFile(TemporaryName(kind, "12")), std::string("new ") + kind + "!!");
  }
  EXPECT_TRUE(t_.Exists("FDB/HDR/COMPRESS.MRK"));
}

// Here the run lock is free, but the marker itself is open with all sharing denied. That counts as
// a failed file operation and stops the program, unlike the mere warning for a lock held
// elsewhere.
TEST_F(RecoveryTest, MarkerHeldByARunningCompactionIsLeftToIt) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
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
