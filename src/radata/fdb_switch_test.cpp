/*
 * Tests the text of the compaction's switch marker, the names of its work files, and the recovery
 * that finishes or drops a switch cut short. The recovery tests put area files, temporary files
 * and a marker into the state a cut would leave, run the recovery, and compare bytes, warnings,
 * console text and exit code. Old and new contents differ, so the bytes under a name show whether
 * its rename was done. FullBatch records the sums of these same contents, which ties the marker to
 * the files on disk.
 */
#include "radata/fdb_switch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "errors/exit_codes.h"
#include "testing/fdb_work_files.h"
#include "testing/test_host.h"

namespace felm {
namespace {

// The contents the recovery tests give the area files and the temporary
// files of areas 12 and 13.
std::string OldBytes(FdbKind kind) { return std::string("old ") + FdbKindName(kind); }
// Two bytes longer than the old contents: "new HDR!!" has 9 bytes and "old HDR" has 7, so the size
// alone tells them apart.
std::string NewBytes(FdbKind kind) { return std::string("new ") + FdbKindName(kind) + "!!"; }

// Areas 12 and 13, every file switching, as the compaction records them.
std::vector<FdbSwitchPlan> FullBatch() {
  std::vector<FdbSwitchPlan> batch(2);
  batch[0].area = 12;
  batch[1].area = 13;
  for (FdbSwitchPlan& plan : batch) {
    // The sums are taken from the same strings the fixture writes to disk. A string changed in one
    // place only would give files that do not match their marker.
    for (FdbKind kind : kSwitchOrder) {
      plan.of(kind) = true;
      plan.temporary_of(kind) = SumOfBytes(NewBytes(kind));
      plan.old_of(kind) = SumOfBytes(OldBytes(kind));
    }
  }
  return batch;
}

TEST(MarkerTest, TextReadsBackAndOnlyAWholeMarkerCounts) {
  std::vector<FdbSwitchPlan> batch(2);
  batch[0].area = 12;
  batch[0].of(FdbKind::kText) = batch[0].of(FdbKind::kHeader) = true;
  // The leading zero must survive: a sum is written as 16 lower-case hex digits, while the size
  // before it is plain decimal.
  batch[0].temporary_of(FdbKind::kHeader) = ContentSum{194, 0x0123456789abcdef};
  batch[0].temporary_of(FdbKind::kText) = ContentSum{1234, 7};
  batch[1].area = 13;
  batch[1].of(FdbKind::kIndex) = true;
  // All 64 bits are set, so a reader that used a signed or narrower number would fail here.
  batch[1].temporary_of(FdbKind::kIndex) = ContentSum{41, 0xffffffffffffffff};
  // The header's sum comes first, then the index's, then the text's, while the marker lists TXT,
  // HDR, IDX. So {0, 3} becomes the line OLD TXT 0 0000000000000003.
  for (FdbSwitchPlan& plan : batch)
    plan.old_files = {ContentSum{388, 1}, ContentSum{82, 2}, ContentSum{0, 3}};  // by FdbKind
  const std::string text = MarkerText(batch);
  // A new file gets a line only when it switches, but all three OLD lines appear for each area:
  // area 13 switches its index file alone and still lists its old TXT and HDR.
  EXPECT_EQ(text,
            "FELM compaction switch 2\r\n"
            "AREA 12\r\nTXT 1234 0000000000000007\r\nHDR 194 0123456789abcdef\r\n"
            "OLD TXT 0 0000000000000003\r\nOLD HDR 388 0000000000000001\r\n"
            "OLD IDX 82 0000000000000002\r\n"
            "AREA 13\r\nIDX 41 ffffffffffffffff\r\n"
            "OLD TXT 0 0000000000000003\r\nOLD HDR 388 0000000000000001\r\n"
            "OLD IDX 82 0000000000000002\r\n"
            "END\r\n");
  FdbMarker read;
  ASSERT_TRUE(ParseMarker(text, &read));
  EXPECT_EQ(read.format, FdbMarker::Format::kSums);
  ASSERT_EQ(read.batch.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.batch[i].area, batch[i].area);
    EXPECT_EQ(read.batch[i].switches, batch[i].switches);
    EXPECT_EQ(read.batch[i].temporaries, batch[i].temporaries);
    EXPECT_EQ(read.batch[i].old_files, batch[i].old_files);
  }
  // Cuts at each byte ahead of the END line, so that a marker half written is refused wherever it
  // broke off.
  for (size_t cut = 0; cut < text.find("END"); ++cut)
    EXPECT_FALSE(ParseMarker(text.substr(0, cut), &read)) << cut;
  const std::string title = "FELM compaction switch 2\r\n";
  const std::string olds =
      "OLD TXT 0 0000000000000003\r\nOLD HDR 1 0000000000000001\r\nOLD IDX 2 0000000000000002\r\n";
  // In order: area number 0, a sum that is no number, a file line ahead of its AREA, 15 digits
  // instead of 16, a space after the sum, the same file twice, the old index file's line missing,
  // and a format number the reader does not know.
  for (const std::string& bad : {
           title + "AREA 0\r\n" + olds + "END\r\n",
           title + "AREA 3\r\nHDR x\r\n" + olds + "END\r\n",
           title + "HDR 3 0000000000000001\r\nEND\r\n",
           title + "AREA 3\r\nHDR 3 000000000000001\r\n" + olds + "END\r\n",
           title + "AREA 3\r\nHDR 3 0000000000000001 \r\n" + olds + "END\r\n",
           title + "AREA 3\r\nHDR 3 0000000000000001\r\nHDR 3 0000000000000001\r\n" + olds +
               "END\r\n",
           // Every old file must be there.
           title + "AREA 3\r\nHDR 3 0000000000000001\r\n" + olds.substr(0, olds.rfind("OLD")) +
               "END\r\n",
           std::string("FELM compaction switch 3\r\nEND\r\n"),
       })
    EXPECT_FALSE(ParseMarker(bad, &read)) << bad;
}

// In this format a new file's line holds size, device and inode, and an OLD line holds size,
// modification time, device and inode. Device and inode may be left off a new file's line, as in
// HDR 194.
TEST(MarkerTest, AnEarlierFelmsMarkerReadsAsStamps) {
  FdbMarker read;
  ASSERT_TRUE(ParseMarker(
      "FELM compaction switch\r\nAREA 12\r\nTXT 1234 2049 77\r\nHDR 194\r\n"
      "OLD TXT 10 -5 2049 70\r\nEND\r\n",
      &read));
  EXPECT_EQ(read.format, FdbMarker::Format::kStamps);
  ASSERT_EQ(read.batch.size(), 1u);
  const FdbSwitchPlan& plan = read.batch[0];
  EXPECT_TRUE(plan.of(FdbKind::kText) && plan.of(FdbKind::kHeader) && !plan.of(FdbKind::kIndex));
  EXPECT_EQ(plan.size_of(FdbKind::kText), 1234);
  EXPECT_EQ(plan.size_of(FdbKind::kHeader), 194);
  EXPECT_EQ(plan.stamp_of(FdbKind::kText).size, 10);
  // A modification time may be negative, so it has to be read with its sign.
  EXPECT_EQ(plan.stamp_of(FdbKind::kText).mtime_ns, -5);
  // The text has no OLD HDR line, and the stamp then says that there was no such file.
  EXPECT_FALSE(plan.stamp_of(FdbKind::kHeader).exists);
}

// Letter case does not matter, the area number must be there, and the extension must belong to the
// kind asked about: a $HD name is a work file for the header kind but not for the text kind. The
// marker's temporary name COMPRESS.$MK counts, the finished COMPRESS.MRK does not.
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
  // Each test starts with nothing to recover: area files with their old contents, and neither
  // temporary files nor a marker.
  RecoveryTest() {
    for (const char* area : {"12", "13"}) {
      for (const char* kind : {"HDR", "IDX", "TXT"})
        t_.WriteFile(AreaName(kind, area), std::string("old ") + kind);
    }
  }
  static std::string AreaName(const char* kind, const char* area) {
    return std::string("FDB/") + kind + "/FDB" + area + "." + kind;
  }
  // The extension is a dollar sign and the kind's first two letters: HDR and 12 give
  // FDB/HDR/FDB12.$HD.
  static std::string TemporaryName(const char* kind, const char* area) {
    return std::string("FDB/") + kind + "/FDB" + area + ".$" + std::string(kind, 2);
  }
  // Must write byte for byte what NewBytes gives, or the file no longer matches the sums in
  // FullBatch.
  void WriteTemporary(const char* kind, const char* area) {
    t_.WriteFile(TemporaryName(kind, area), std::string("new ") + kind + "!!");
  }
  std::string Area(const char* kind, const char* area = "12") {
    return t_.ReadFile(AreaName(kind, area));
  }
  // Runs the recovery and then the removal of leftovers. Returns the exit code of a stop, or -1
  // when both calls came back. A stop arrives as a thrown ProgramExit, so one in the recovery
  // skips the removal and leaves the work files where they were.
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
  // Every file of the file base with its bytes, but for the file of the
  // file-base lock, which is made when missing.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(t_.Path("FDB"))) {
      if (!entry.is_regular_file() || entry.path().filename() == "COMPRESS.LCK") continue;
      // The keys are relative to the test host's root, the form ReadFile and WriteFile take, so a
      // snapshot can be written back as it is.
      const std::string name = entry.path().lexically_relative(t_.Path("")).string();
      files[name] = t_.ReadFile(name);
    }
    return files;
  }
  // What a copy of the file base does to its files: the same bytes in
  // other files (other inode numbers, other times).
  void CopyFileBase() {
    // Snapshot has read the files into memory before the first one is removed, so the directory
    // walk is over by then. Removing each file first makes WriteFile create a new one instead of
    // rewriting the old one in place.
    for (const auto& [name, bytes] : Snapshot()) {
      std::remove(t_.Path(name).c_str());
      t_.WriteFile(name, bytes);
    }
  }

  // The order of these members matters: log_ and stops_ are built with pointers to members above
  // them, and members are built in the order they are declared.
  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  RecordingProblemReport problems_;
  Stops stops_{&t_.screen(), &t_.terminator(), &log_, &problems_};
};

TEST_F(RecoveryTest, CompletesABatchFromWhereItStopped) {
  // How many of the six renames (area 12's description, header, index
  // files, then area 13's) were done; on the board and on a copy of it.
  const char* kinds[] = {"TXT", "HDR", "IDX"};
  const char* areas[] = {"12", "13"};
  for (bool copied : {false, true}) {
    // From 0, where the marker was written but no file moved, to 6, where only the marker was left
    // to remove.
    for (int renamed = 0; renamed <= 6; ++renamed) {
      SCOPED_TRACE(std::to_string(renamed) + (copied ? " renamed, copied" : " renamed"));
      for (int i = 0; i < 6; ++i) {
        // i counts the renames in their order: 0 to 2 are area 12's, 3 to 5 area 13's. With
        // renamed at 4, area 12 is done and area 13 has only its new TXT.
        const char* kind = kinds[i % 3];
        const char* area = areas[i / 3];
        if (i < renamed) {
          // A finished rename shows as new contents under the area's name and no temporary file.
          // The round before left none behind, as its ExpectClean has checked.
          t_.WriteFile(AreaName(kind, area), std::string("new ") + kind + "!!");
        } else {
          t_.WriteFile(AreaName(kind, area), std::string("old ") + kind);
          WriteTemporary(kind, area);
        }
      }
      // The marker names all six files however far the renames got; the files themselves have to
      // show which are done.
      t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
      if (copied) CopyFileBase();
      EXPECT_EQ(Recover(), -1) << t_.screen().console();
      // Finishing a cut-short switch is no problem to report, so a warning here would be as wrong
      // as a stop.
      EXPECT_FALSE(stops_.warned()) << problems_.Text();
      for (const char* area : areas) {
        for (const char* kind : kinds)
          EXPECT_EQ(Area(kind, area), std::string("new ") + kind + "!!");
      }
      ExpectClean();
    }
  }
}

TEST_F(RecoveryTest, WorkThatNeverReachedTheSwitchIsDropped) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  // The only marker that lists area 12 still has its own temporary name, so the switch of that
  // area had not begun.
  t_.WriteFile("FDB/HDR/COMPRESS.$MK", MarkerText(FullBatch()));
  // The previous batch's marker: its area was switched.
  std::vector<FdbSwitchPlan> previous = FullBatch();
  // Keeps the plan of area 12 and renumbers it as 11. Its sums still fit, because the test
  // contents depend on the kind and not on the area.
  previous.resize(1);
  previous[0].area = 11;
  for (const char* kind : {"HDR", "IDX", "TXT"})
    t_.WriteFile(AreaName(kind, "11"), std::string("new ") + kind + "!!");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(previous));
  // Area 11 already has its new files, so its marker leaves nothing to do. Area 12's temporary
  // files must be dropped, not put in place.
  EXPECT_EQ(Recover(), -1) << t_.screen().console();
  EXPECT_FALSE(stops_.warned()) << problems_.Text();
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
  // No marker at all: the same.
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  EXPECT_EQ(Recover(), -1);
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
  ExpectClean();
  // Files of the sysop's own that look a little alike stay.
  t_.WriteFile("FDB/HDR/NOTES.$HD", "mine");
  // NOTES.$HD lacks FDB and an area number, and FDB12.TX$ has its dollar sign at the wrong end.
  t_.WriteFile("FDB/TXT/FDB12.TX$", "mine");
  EXPECT_EQ(Recover(), -1);
  EXPECT_EQ(t_.ReadFile("FDB/HDR/NOTES.$HD"), "mine");
  EXPECT_EQ(t_.ReadFile("FDB/TXT/FDB12.TX$"), "mine");
}

TEST_F(RecoveryTest, TemporaryFileNotAsRecordedLeavesItsAreaAsItIs) {
  for (const char* area : {"12", "13"}) {
    for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, area);
  }
  // 14 bytes where the marker records 9. The area's other two temporary files are still as
  // recorded, but an area switches whole or not at all.
  t_.WriteFile(TemporaryName("HDR", "12"), "something else");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
  EXPECT_EQ(Recover(), -1);
  // A warning is enough here: none of area 12's files was renamed, so its old files still belong
  // together.
  EXPECT_TRUE(stops_.warned());
  EXPECT_NE(problems_.Text().find("The cut-short compaction of area 12 is not finished: " +
                                  t_.Path("FDB/HDR/FDB12.$HD") +
                                  " is not as it was written; the area stays as it is"),
            std::string::npos)
      << problems_.Text();
  // Area 13 is completed all the same; the damaged file of area 12 does not hold up the rest of
  // the batch.
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    EXPECT_EQ(Area(kind), std::string("old ") + kind);
    EXPECT_EQ(Area(kind, "13"), std::string("new ") + kind + "!!");
  }
  // The undamaged temporary files of area 12 are removed as well.
  ExpectClean();
}

// A switch cut short in area 12 of a batch of areas 12 and 13, then what
// happened to area 12 since: the board at work (an upload appends to the
// files it finds, a download is counted in the header file in place),
// another program deleting or cutting its temporary files; each on the
// board and on a copy of it. Area 12 is either completed or left as it is
// with a warning, or the run stops before it changes anything.
TEST_F(RecoveryTest, CompletesOnlyWhatTheFilesProve) {
  using Kinds = std::vector<const char*>;
  // One cut and what followed it. The lists name files of area 12 only; area 13 still waits for
  // its first rename in each case.
  struct Case {
    const char* what;
    Kinds renamed;    // area 12's files renamed before the cut
    Kinds appended;   // area 12's files the board appended to since
    Kinds counted;    // area 12's files changed in place since, same size
    Kinds deleted;    // area 12's temporary files deleted since
    Kinds cut;        // area 12's temporary files cut short since
    bool stops;       // with the interrupted-switch stop, changing nothing
    bool warned;
    bool area_new;    // area 12 ends with its new files (with the board's changes)
    std::string message;
  };
  const Kinds all = {"TXT", "HDR", "IDX"};
  const std::string hdr = t_.Path("FDB/HDR/FDB12.HDR"), txt = t_.Path("FDB/TXT/FDB12.TXT");
  const std::string before = "changed since it was cut short, before the area's new files were "
                             "put in place; with the board down, delete its new files "
                             "(FDB12.$TX, FDB12.$HD, FDB12.$ID) and run again";
  // The outcome turns on whether area 12's files still make a set. A bad temporary file before any
  // rename costs only a warning, since the old files are whole. Once the new TXT stands beside an
  // old HDR, the area can be neither left nor finished with a bad piece, so the run stops. Old
  // files changed before any rename stop it too, as the new files would replace those changes,
  // unless the new files are gone.
  const Case cases[] = {
      {"nothing renamed", {}, {}, {}, {}, {}, false, false, true, ""},
      {"description renamed", {"TXT"}, {}, {}, {}, {}, false, false, true, ""},
      {"description and header renamed", {"TXT", "HDR"}, {}, {}, {}, {}, false, false, true, ""},
      {"all renamed, then an upload", all, all, {}, {}, {}, false, false, true, ""},
      {"all renamed, then a download counted", all, {}, {"HDR"}, {}, {}, true, false, false,
       hdr + " is not as the compaction left it, and " + txt + " is already the new one"},
      {"an upload before any rename", {}, all, {}, {}, {}, true, false, false, txt + " " + before},
      {"a download counted before any rename", {}, {}, {"HDR"}, {}, {}, true, false, false,
       hdr + " " + before},
      {"an index entry before any rename", {}, {"IDX"}, {}, {}, {}, true, false, false,
       t_.Path("FDB/IDX/FDB12.IDX") + " " + before},
      {"an upload under the new description file", {"TXT"}, {"TXT", "HDR"}, {}, {}, {}, true,
       false, false,
       hdr + " changed since it was cut short, and the area's description file is already the "
             "new one (the old header file had 7 bytes)"},
      {"a download counted under the new description file", {"TXT"}, {}, {"HDR"}, {}, {}, true,
       false, false, hdr + " is not as the compaction left it"},
      {"temporary files deleted by another program", {}, {}, {}, all, {}, false, true, false,
       "The cut-short compaction of area 12 is not finished: " +
           t_.Path("FDB/TXT/FDB12.$TX") + " is not as it was written; the area stays as it is"},
      {"a temporary file cut short", {}, {}, {}, {}, {"HDR"}, false, true, false,
       t_.Path("FDB/HDR/FDB12.$HD") + " is not as it was written"},
      {"a temporary file cut short after the description's rename", {"TXT"}, {}, {}, {}, {"HDR"},
       true, false, false,
       t_.Path("FDB/HDR/FDB12.$HD") + " is not as the compaction left it, and " + txt +
           " is already the new one"},
      {"the header's temporary file deleted after the description's rename", {"TXT"}, {}, {},
       {"HDR"}, {}, true, false, false, t_.Path("FDB/HDR/FDB12.$HD") + " is not as the compaction"},
      {"an upload before any rename, its new files deleted since (the repair)", {}, all, {}, all,
       {}, false, true, false,
       "The cut-short compaction of area 12 is not finished: its new files are gone and " + txt +
           " changed since; the area stays as it is"},
  };
  // Edits what area 12's files hold at this point, so the same change works on an old file and on
  // one already renamed.
  auto change = [&](const Kinds& kinds, auto edit) {
    for (const char* kind : kinds) {
      const std::string name = AreaName(kind, "12");
      t_.WriteFile(name, edit(t_.ReadFile(name)));
    }
  };
  // Adds at the end and leaves the bytes before it alone. A new file with such an addition must
  // still count as the new one.
  auto upload = [](std::string bytes) { return bytes + "+upload"; };
  // Flips the case of the first letter: "old HDR" becomes "Old HDR", still 7 bytes. The size
  // cannot show this change, only the content sum can.
  auto count = [](std::string bytes) {
    bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
    return bytes;
  };
  for (bool copied : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (copied ? ", on a copy" : ""));
      for (const char* area : {"12", "13"}) {
        for (const char* kind : all) {
          t_.WriteFile(AreaName(kind, area), std::string("old ") + kind);
          WriteTemporary(kind, area);
        }
      }
      t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
      // The steps from here follow the order of events: the renames before the cut, then the
      // changes since. With TXT renamed, an upload is thus added to the new TXT but to the old
      // HDR.
      for (const char* kind : c.renamed) {
        ASSERT_EQ(std::rename(t_.Path(TemporaryName(kind, "12")).c_str(),
                              t_.Path(AreaName(kind, "12")).c_str()),
                  0);
      }
      change(c.appended, upload);
      change(c.counted, count);
      for (const char* kind : c.deleted) std::remove(t_.Path(TemporaryName(kind, "12")).c_str());
      // Leaves 3 of the 9 recorded bytes.
      for (const char* kind : c.cut) t_.WriteFile(TemporaryName(kind, "12"), "new");
      // The copy comes last, so that it carries the changes above as well.
      if (copied) CopyFileBase();
      // Includes the marker and the temporary files, because a stop has to leave those in place
      // too.
      const auto files_before = Snapshot();
      // New for each case, so that a warning belongs to the case that raised it.
      RecordingProblemReport problems;
      Stops stops{&t_.screen(), &t_.terminator(), &log_, &problems};
      // The console keeps its text from case to case; only what follows this point belongs to the
      // present one.
      const size_t console_start = t_.screen().console().size();
      int exit = -1;
      try {
        RecoverInterruptedSwitch(t_.files(), io_, stops, t_.Path("FDB/"));
      } catch (const testing::ProgramExit& e) {
        exit = e.code;
      }
      const std::string console = t_.screen().console().substr(console_start);
      EXPECT_EQ(exit, c.stops ? kExitFileBaseCheck : -1) << console;
      EXPECT_EQ(stops.warned(), c.warned) << problems.Text();
      // A stop explains itself on the console, a warning in the problem report.
      const std::string said = c.stops ? console : problems.Text();
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
      if (c.stops) {
        EXPECT_NE(said.find("Cannot finish the compaction of area 12: "), std::string::npos);
        EXPECT_NE(said.find("; nothing was changed"), std::string::npos) << said;
        // Nothing, area 13 included, until the sysop has put area 12 right.
        EXPECT_EQ(Snapshot(), files_before);
      } else {
        // The marker goes in the warned cases as well: the area is settled as it stands.
        EXPECT_FALSE(t_.Exists("FDB/HDR/COMPRESS.MRK"));
        for (const char* kind : all) {
          // Starts from the new or the old contents and adds "+upload" where the board appended.
          // Changes made in place need no step here, since each case that has one stops.
          std::string expected = c.area_new ? std::string("new ") + kind + "!!"
                                            : std::string("old ") + kind;
          for (const char* appended : c.appended) {
            // Made a string so that the text is compared and not two pointers.
            if (std::string(appended) == kind) expected = upload(expected);
          }
          EXPECT_EQ(Area(kind), expected) << kind;
          EXPECT_EQ(Area(kind, "13"), std::string("new ") + kind + "!!");
        }
      }
      // Clears what a stopped case keeps, and the leftovers that RemoveLeftoverWorkFiles, not
      // called in this test, would have taken. Removing a name that is already gone just fails,
      // which does no harm.
      std::remove(t_.Path("FDB/HDR/COMPRESS.MRK").c_str());
      for (const char* kind : all) {
        for (const char* area : {"12", "13"})
          std::remove(t_.Path(TemporaryName(kind, area)).c_str());
      }
    }
  }
}

// The sysop's guide's repair of an upload under the new description file:
// the board's records behind the old header file's size join the new
// header file, and the new index file takes its place.
TEST_F(RecoveryTest, TheGuidesRepairLetsTheNextRunGoOn) {
  for (const char* area : {"12", "13"}) {
    for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, area);
  }
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
  ASSERT_EQ(std::rename(t_.Path(TemporaryName("TXT", "12")).c_str(),
                        t_.Path(AreaName("TXT", "12")).c_str()),
            0);
  // Area 12 now holds "new TXT!!+upload" beside "old HDR+upload", the mixed state that can be
  // neither finished nor left.
  for (const char* kind : {"TXT", "HDR"})
    t_.WriteFile(AreaName(kind, "12"), Area(kind) + "+upload");
  // The stop keeps the marker and the temporary files; the repair below needs FDB12.$HD and
  // FDB12.$ID.
  EXPECT_EQ(Recover(), kExitFileBaseCheck);
  // tail -c +8 FDB12.HDR >>FDB12.$HD; mv FDB12.$HD FDB12.HDR; mv FDB12.$ID FDB12.IDX
  t_.WriteFile(TemporaryName("HDR", "12"),
               t_.ReadFile(TemporaryName("HDR", "12")) + Area("HDR").substr(7));
  // The added records must be in the temporary header file before this rename, which replaces the
  // old header file they came from. They start at the eighth byte, behind the 7 bytes of "old
  // HDR", hence substr(7).
  for (const char* kind : {"HDR", "IDX"}) {
    ASSERT_EQ(std::rename(t_.Path(TemporaryName(kind, "12")).c_str(),
                          t_.Path(AreaName(kind, "12")).c_str()),
              0);
  }
  // All three files of area 12 now count as new, so the same run goes on to area 13, which the
  // stop had held up.
  EXPECT_EQ(Recover(), -1) << t_.screen().console();
  EXPECT_EQ(Area("HDR"), "new HDR!!+upload");
  EXPECT_EQ(Area("TXT"), "new TXT!!+upload");
  EXPECT_EQ(Area("IDX"), "new IDX!!");
  for (const char* kind : {"HDR", "IDX", "TXT"})
    EXPECT_EQ(Area(kind, "13"), std::string("new ") + kind + "!!");
  ExpectClean();
}

// A marker that does not read back whole, and one of an earlier FELM that
// told files by their inode numbers: nothing is changed unless no rename
// can have reached any of its areas.
TEST_F(RecoveryTest, MarkersThatCannotProveTheirFilesChangeNothing) {
  for (const char* area : {"12", "13"}) {
    for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, area);
  }
  const std::string whole = MarkerText(FullBatch());
  // The earlier FELM's lines for the files as they are now.
  std::string earlier = "FELM compaction switch\r\n";
  // The stamps are read from the files on disk now, so these lines hold only until a file is
  // written anew.
  for (const char* area : {"12", "13"}) {
    earlier += std::string("AREA ") + area + "\r\n";
    for (const char* kind : {"TXT", "HDR", "IDX"}) {
      FileStamp stamp;
      EXPECT_EQ(t_.files().Stamp(t_.Path(TemporaryName(kind, area)), &stamp), 0);
      earlier += std::string(kind) + " 9 " + std::to_string(stamp.device) + " " +
                 std::to_string(stamp.inode) + "\r\n";
    }
    for (const char* kind : {"TXT", "HDR", "IDX"}) {
      FileStamp stamp;
      EXPECT_EQ(t_.files().Stamp(t_.Path(AreaName(kind, area)), &stamp), 0);
      earlier += std::string("OLD ") + kind + " " + std::to_string(stamp.size) + " " +
                 std::to_string(stamp.mtime_ns) + " " + std::to_string(stamp.device) + " " +
                 std::to_string(stamp.inode) + "\r\n";
    }
  }
  earlier += "END\r\n";
  struct Case {
    const char* what;
    std::string marker;
    bool renamed;  // area 12's description file, before the cut
    bool stops;
    std::string message;
  };
  const std::string marker_name = t_.Path("FDB/HDR/COMPRESS.MRK");
  // Taking off 7 bytes removes the 5 of the END line and the line break before it, so the text
  // breaks off right behind the last sum.
  const Case cases[] = {
      // First, while the area files have the times the earlier marker gives.
      {"an earlier FELM's, no rename", earlier, false, false, ""},
      {"cut short", whole.substr(0, whole.size() - 7), false, true,
       "Cannot finish the cut-short compaction: " + marker_name + " is cut short or damaged"},
      {"cut short after a rename", whole.substr(0, whole.size() / 2), true, true,
       marker_name + " is cut short or damaged; nothing was changed"},
      {"empty", "", false, true, "is cut short or damaged"},
      {"not a marker", "hello\r\n", false, true, "is cut short or damaged"},
      {"an earlier FELM's, after a rename", earlier, true, true,
       "Cannot finish the compaction of area 12: " + marker_name +
           " was written by an earlier FELM and cannot show whether " +
           t_.Path("FDB/TXT/FDB12.TXT") + " is the new file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* area : {"12", "13"}) {
      for (const char* kind : {"HDR", "IDX", "TXT"}) {
        // Temporary files that exist are not written again: in the first case they must still be
        // the ones whose device and inode numbers the earlier marker gives.
        if (!t_.Exists(TemporaryName(kind, area))) WriteTemporary(kind, area);
      }
    }
    t_.WriteFile("FDB/HDR/COMPRESS.MRK", c.marker);
    if (c.renamed) {
      const std::string text = t_.ReadFile(TemporaryName("TXT", "12"));
      std::remove(t_.Path(TemporaryName("TXT", "12")).c_str());
      // The earlier FELM's rename, as far as the stamps can tell.
      std::remove(t_.Path(AreaName("TXT", "12")).c_str());
      t_.WriteFile(AreaName("TXT", "12"), text);
    }
    const auto files_before = Snapshot();
    const size_t console_start = t_.screen().console().size();
    // On a stop Recover() does not reach the removal of leftovers, so the snapshot can match with
    // the temporary files still in it.
    EXPECT_EQ(Recover(), c.stops ? kExitFileBaseCheck : -1) << t_.screen().console();
    const std::string console = t_.screen().console().substr(console_start);
    if (c.stops) {
      EXPECT_NE(console.find(c.message), std::string::npos) << console;
      EXPECT_EQ(Snapshot(), files_before);
      // Puts back the old TXT, which a case with a rename has replaced. The temporary TXT it used
      // up is written again at the top of the loop.
      t_.WriteFile(AreaName("TXT", "12"), "old TXT");
    } else {
      // Left as they are: the next compaction compacts them again.
      for (const char* area : {"12", "13"}) {
        for (const char* kind : {"HDR", "IDX", "TXT"})
          EXPECT_EQ(Area(kind, area), std::string("old ") + kind);
      }
      // The new files are dropped, not put in place, although no rename had been done.
      ExpectClean();
    }
  }
}

TEST_F(RecoveryTest, ALockedFileBaseIsLeftToItsHolder) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
  // Stays in scope through the recovery call, which has to find the lock taken.
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(t_.posix_files().TakeRunLock(t_.Path("FDB/HDR/COMPRESS.LCK"), &held), 0);
  Stops stops{&t_.screen(), &t_.terminator(), &log_, &problems_};
  // Called directly, because Recover() ignores the result and would go on to remove the work files
  // of the holder. False comes back without a stop.
  EXPECT_FALSE(RecoverInterruptedSwitch(t_.files(), io_, stops, t_.Path("FDB/")));
  EXPECT_TRUE(stops.warned());
  EXPECT_NE(problems_.Text().find("another program holds " + t_.Path("FDB/HDR/COMPRESS.LCK")),
            std::string::npos)
      << problems_.Text();
  // Old files, new files and marker must all stay, since the holder may be in the middle of its
  // own switch.
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    EXPECT_EQ(Area(kind), std::string("old ") + kind);
    EXPECT_EQ(t_.ReadFile(TemporaryName(kind, "12")), std::string("new ") + kind + "!!");
  }
  EXPECT_TRUE(t_.Exists("FDB/HDR/COMPRESS.MRK"));
}

TEST_F(RecoveryTest, MarkerHeldByARunningCompactionIsLeftToIt) {
  for (const char* kind : {"HDR", "IDX", "TXT"}) WriteTemporary(kind, "12");
  t_.WriteFile("FDB/HDR/COMPRESS.MRK", MarkerText(FullBatch()));
  // Here the marker itself is held and not the lock file, so the recovery gets as far as the
  // marker.
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(t_.posix_files().OpenShared(t_.Path("FDB/HDR/COMPRESS.MRK"), OpenMode::kReadWrite,
                                        ShareMode::kDenyAll, &held),
            0);
  // Unlike a taken lock, this counts as a failed file operation: the run ends with the exit code
  // for I/O failures instead of a warning.
  EXPECT_EQ(Recover(), kExitIoFailure);
  EXPECT_NE(t_.screen().console().find("Error (32), Sharing violation"), std::string::npos);
  // The stop has to come before the first rename.
  for (const char* kind : {"HDR", "IDX", "TXT"}) EXPECT_EQ(Area(kind), std::string("old ") + kind);
}

}  // namespace
}  // namespace felm
