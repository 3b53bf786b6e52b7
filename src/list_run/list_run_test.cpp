/*
 * Makes complete lists for small boards and compares them byte for byte, or looks for the parts
 * that a case is about. A test sets up section_, the areas and any faults first, because the run
 * reads them as it goes; then it calls Run(), or RunToStop() where the run may end the program,
 * and reads back lists, console, screen and log. The box builders take text that is already
 * centred, so the expected padding is spelled out in the tests. Stops and failed writes are
 * checked from two sides: the previous list is still there and the temporary file is gone.
 */
#include "list_run/list_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "errors/error_texts.h"
#include "platform/dos_errors.h"
#include "platform/file_system_wrapper.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

// The list head for the fake clock's 15 March 2024 12:30:45, without site
// information.
const std::string kHead = "\r\n" + std::string(15, ' ') +
                          "This list was created on 15-Mar-24 at 12:30:45" + std::string(12, ' ') +
                          "\r\n\r\n";

// The frame is 75 columns wide inside and puts one space on either side of the text, so `middle`
// must be exactly 73 characters long.
std::string WideBox(const std::string& middle) {
  return " \xDA" + Times("\xC4", 75) + "\xBF\r\n \xB3 " + middle + " \xB3\r\n \xC0" +
         Times("\xC4", 75) + "\xD9\r\n";
}

// 21 + 31 + 21 characters fill the 73 columns. The empty line before the box belongs to the
// closing text, not to WideBox.
const std::string kClosing =
    "\r\n" +
    WideBox(std::string(21, ' ') + "Generated with Tessarine v1.30e" + std::string(21, ' '));

// The title must be 61 characters long: with two spaces and six shading characters on either side
// it fills the 75 columns, 6 + 1 + 61 + 1 + 6. The middle row ends with a space after its right
// border, and an empty line follows the box.
std::string TitleBox(const std::string& centred_title) {
  return " \xD5" + Times("\xCD", 75) + "\xB8\r\n \xB3\xB2\xB2\xB1\xB1\xB0\xB0 " + centred_title +
         " \xB0\xB0\xB1\xB1\xB2\xB2\xB3 \r\n \xD4" + Times("\xCD", 75) + "\xBE\r\n\r\n";
}

// Narrower than the other boxes: 63 columns inside, so the text must be 61 characters long. The
// margin of 7 is applied to all three rows, and the box brings its own empty lines before and
// after.
std::string TotalsBox(const std::string& centred_text) {
  std::string margin(7, ' ');
  return "\r\n" + margin + "\xDA" + Times("\xC4", 63) + "\xBF\r\n" + margin + "\xB3 " +
         centred_text + " \xB3\r\n" + margin + "\xC0" + Times("\xC4", 63) + "\xD9\r\n\r\n";
}

using ListRunTest = ListRunFixture;

TEST_F(ListRunTest, SectionWithoutAreasStillWritesBothLists) {
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  OpenLog();
  ListRunOutcome outcome = Run();
  EXPECT_TRUE(outcome.allfiles_published);
  EXPECT_TRUE(outcome.newfiles_published);
  // The text takes 32 of the 73 columns; of the 41 left over, 20 go to the left and 21 to the
  // right. With no areas the two lists have the same contents.
  std::string expected =
      kHead +
      WideBox(std::string(20, ' ') + "Grand totals: 0 bytes in 0 files" + std::string(21, ' ')) +
      kClosing;
  EXPECT_EQ(List(), expected);
  EXPECT_EQ(List("NEWFILES.TXT"), expected);
  // Temporary names are built from the target, the run tag (0 here) and .A or .N, so the two lists
  // of one run cannot collide. After publishing, neither may remain.
  EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
  EXPECT_FALSE(host_.Exists(".NEWFILES.TXT.0.N.tmp"));
  EXPECT_EQ(host_.screen().RowText(9), "Creating ALLFILES-list : ALLFILES.TXT");
  EXPECT_EQ(host_.screen().RowText(10), "Creating NEWFILES-list : NEWFILES.TXT");
  EXPECT_EQ(LogText(),
            "\r\n+ 15 Mar 12:30:45 FELM Creating allfiles-list : ALLFILES.TXT\r\n"
            "+ 15 Mar 12:30:45 FELM Creating newfiles-list : NEWFILES.TXT\r\n");
}

// A killed run's temporary lists go only when this run holds the run lock:
// without it another run on the board may be writing them right now.
TEST_F(ListRunTest, LeftoverTemporaryListsGoUnderTheRunLockOnly) {
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  // These names carry another run's tag, so this run does not write to them itself; only the
  // clearing of leftovers can remove them.
  const char* const leftovers[] = {".ALLFILES.TXT.31337.A.tmp", ".NEWFILES.TXT.31337.N.tmp",
                                   ".ALLFILES.TXT.31337.A-1.tmp"};
  // The files are written anew in each round. The round without the lock comes first and must
  // leave all three in place, the round with it must remove them.
  for (bool held : {false, true}) {
    for (const char* file : leftovers) host_.WriteFile(file, "killed");
    context_.run_lock_held = held;
    ListRunOutcome outcome = Run();
    EXPECT_TRUE(outcome.allfiles_published);
    for (const char* file : leftovers) EXPECT_EQ(host_.Exists(file), !held) << file;
  }
}

TEST_F(ListRunTest, WithoutNewfilesListTheNameBecomesNone) {
  section_.output_newfiles = "NEWFILES.TXT";
  Run();
  EXPECT_EQ(section_.output_newfiles, "<none>");
  EXPECT_EQ(host_.screen().RowText(10), "Creating NEWFILES-list : <none>");
  EXPECT_FALSE(host_.Exists("NEWFILES.TXT"));
}

TEST_F(ListRunTest, SiteInformationThenHeaderAndFooterFiles) {
  section_.include_siteinfo = true;
  // CR LF, a lone CR and a lone LF end lines; 0x1A ends the file.
  host_.WriteFile("HEAD.TXT", "one\r\ntwo\rthree\nfour\x1Aignored\r\n");
  host_.WriteFile("FOOT.TXT", "footer line\r\n");
  section_.header_allfiles = "HEAD.TXT";
  section_.footer_allfiles = "FOOT.TXT";
  Run();
  // Fixes the order of the parts: head, site information, header file, grand totals, footer file,
  // closing box. The unfinished last line "four" still gets its CR LF, and nothing after the 0x1A
  // shows up.
  std::string expected =
      kHead +
      "                System-name : The Test Board\r\n"
      "                Location    : Springfield, USA\r\n"
      "                Sysop-name  : Sam Sysop\r\n"
      "\r\n"
      "one\r\ntwo\r\nthree\r\nfour\r\n" +
      WideBox(std::string(20, ' ') + "Grand totals: 0 bytes in 0 files" + std::string(21, ' ')) +
      "footer line\r\n" + kClosing;
  EXPECT_EQ(List(), expected);
}

TEST_F(ListRunTest, AreaBlockInBothLists) {
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  // PONG.ZIP has the default date of 10 January 2024 and falls before the cutoff; NEW.ZIP of 1
  // March falls after it.
  section_.new_files_cutoff = Date(2024, 2, 1);
  AddArea("Games", {Comment("*** Arcade ***"), File("PONG.ZIP", 1535, "Bat and ball"),
                    File("NEW.ZIP", 2000, "Brand new", Date(2024, 3, 1))});
  // Holds nothing newer than the cutoff, so this area must be missing from the newfiles list
  // altogether, title box included.
  AddArea("Empty old area", {File("OLD.ZIP", 10, "old", Date(2023, 5, 5))});
  Run();
  std::string games_title = std::string(22, ' ') + "Area  # 1 : Games" + std::string(22, ' ');
  std::string old_title =
      std::string(17, ' ') + "Area  # 2 : Empty old area" + std::string(18, ' ');
  // The comment entry is listed but not counted: 1535 + 2000 gives 3,535 bytes in 2 files, and the
  // second area brings the grand totals to 3,545 in 3.
  std::string allfiles =
      kHead + TitleBox(games_title) + "*** Arcade ***\r\n" +
      "PONG.ZIP        1535 10-01-24 Bat and ball\r\n" +
      "NEW.ZIP         2000 01-03-24 Brand new\r\n" +
      TotalsBox(std::string(8, ' ') + "Totals for this area: 3,535 bytes in 2 files" +
                std::string(9, ' ')) +
      TitleBox(old_title) + "OLD.ZIP           10 05-05-23 old\r\n" +
      TotalsBox(std::string(10, ' ') + "Totals for this area: 10 bytes in 1 files" +
                std::string(10, ' ')) +
      WideBox(std::string(18, ' ') + "Grand totals: 3,545 bytes in 3 files" +
              std::string(19, ' ')) +
      kClosing;
  EXPECT_EQ(List(), allfiles);
  // The comment line is left out here, and the area totals count the new file alone, not the whole
  // area.
  std::string newfiles =
      kHead + TitleBox(games_title) + "NEW.ZIP         2000 01-03-24 Brand new\r\n" +
      TotalsBox(std::string(8, ' ') + "Totals for this area: 2,000 bytes in 1 files" +
                std::string(9, ' ')) +
      WideBox(std::string(18, ' ') + "Grand totals: 2,000 bytes in 1 files" +
              std::string(19, ' ')) +
      kClosing;
  EXPECT_EQ(List("NEWFILES.TXT"), newfiles);
  EXPECT_EQ(host_.screen().RowText(12), "Reading area #   2 - Empty old area");
}

TEST_F(ListRunTest, AreasThatContributeNothing) {
  // Switches the totals from bytes to kb, which the text looked for below depends on.
  section_.show_size_kb = true;
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  // Unlisted and not available entries, new or not: title box and zero
  // totals in the allfiles list, nothing in the newfiles list.
  EntrySpec unlisted = File("U.ZIP", 5, "u");
  unlisted.attribute = layout::fdb_header::kUnlisted;
  EntrySpec away = File("N.ZIP", 5, "n");
  away.attribute = layout::fdb_header::kNotAvailable;
  AddArea("Hidden", {unlisted, away});
  std::vector<FdbHeader> none;
  // An empty header file: no trace at all.
  AddArea("Nothing", {});
  // Overwrites area 2 with files that hold no headers; the area itself stays on the board.
  ASSERT_TRUE(WriteAreaRaw(host_.Path("FDB"), 2, none, ""));
  // No header file at all: skipped.
  AddArea("Missing", {});
  Run();
  std::string list = List();
  EXPECT_NE(list.find("Totals for this area: 0 kb in 0 files"), std::string::npos);
  EXPECT_EQ(list.find("Nothing"), std::string::npos);
  EXPECT_EQ(list.find("Missing"), std::string::npos);
  EXPECT_EQ(list.find("U.ZIP"), std::string::npos);
  // "Area  #" is part of every title box, so its absence shows that no area got a block in the
  // newfiles list.
  EXPECT_EQ(List("NEWFILES.TXT").find("Area  #"), std::string::npos);
}

TEST_F(ListRunTest, DescriptionFileEndingFirstLeavesTheRestUnlisted) {
  AddArea("Short", {});
  // The text is 4 bytes long. ONE.ZIP owns bytes 0 to 3; TWO.ZIP starts at 4, just where the file
  // ends, and THREE.ZIP at 5, beyond it. Both are left out of the lines and of the totals.
  std::vector<FdbHeader> headers = {MakeHeader(File("ONE.ZIP", 1, ""), 0),
                                    MakeHeader(File("TWO.ZIP", 2, ""), 4),
                                    MakeHeader(File("THREE.ZIP", 3, ""), 5)};
  ASSERT_TRUE(WriteAreaRaw(host_.Path("FDB"), 1, headers, std::string("abc\0", 4)));
  Run();
  std::string list = List();
  EXPECT_NE(list.find("ONE.ZIP            1 10-01-24 abc\r\n"), std::string::npos);
  EXPECT_EQ(list.find("TWO.ZIP"), std::string::npos);
  EXPECT_NE(list.find("Totals for this area: 1 bytes in 1 files"), std::string::npos);
}

TEST_F(ListRunTest, MissingDescriptionFileSilencesNothingElse) {
  AddArea("Broken", {File("ONE.ZIP", 1, "one"), File("TWO.ZIP", 2, "two")});
  AddArea("Fine", {File("OK.ZIP", 7, "fine")});
  host_.WriteFile("FOOT.TXT", "the footer\r\n");
  section_.footer_allfiles = "FOOT.TXT";
  // The missing file leaves an I/O error pending. If that code were not dropped after the area,
  // the next area or the footer file could be cut short, which the checks on "fine" and "the
  // footer" would show.
  std::filesystem::remove(host_.Path("FDB/TXT/FDB1.TXT"));
  ListRunOutcome outcome = Run();
  EXPECT_TRUE(outcome.allfiles_published);
  std::string list = List();
  EXPECT_NE(list.find("Area  # 1 : Broken"), std::string::npos);
  EXPECT_EQ(list.find("ONE.ZIP"), std::string::npos);
  EXPECT_NE(list.find("OK.ZIP             7 10-01-24 fine\r\n"), std::string::npos);
  EXPECT_NE(list.find("the footer\r\n"), std::string::npos);
  // Only OK.ZIP counts; the two entries without descriptions add neither bytes nor files.
  EXPECT_NE(list.find("Grand totals: 7 bytes in 1 files"), std::string::npos);
}

TEST_F(ListRunTest, UnpackedFileBaseStopsAndKeepsThePreviousList) {
  host_.WriteFile("ALLFILES.TXT", "last night's list");
  OpenLog();
  // The last argument, false, leaves the file base unpacked.
  AddArea("Unpacked", {File("A.ZIP", 1, "first"), File("B.ZIP", 2, "second")}, {}, false);
  EXPECT_EQ(RunToStop(), kExitFileBaseUnpacked);
  EXPECT_EQ(List(), "last night's list");
  EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
  EXPECT_EQ(host_.screen().beeps(), 1);
  EXPECT_NE(Console().find("An error has occured while running FELM! Exiting now!\n"),
            std::string::npos);
  std::string log = LogText();
  const std::string expected_tail =
      "! 15 Mar 12:30:45 FELM An error occured while reading file:\r\n"
      "! 15 Mar 12:30:45 FELM   FDB\\TXT\\FDB1.TXT\r\n"
      "+ 15 Mar 12:30:45 FELM To solve this problem you should run RAFILE COMPRESS\r\n"
      "! 15 Mar 12:30:45 FELM   or set COMPRESS_FILEBASE to Yes in FELM.CFG!\r\n"
      "! 15 Mar 12:30:45 FELM FELM Finished with error!\r\n";
  // Only the end of the log is compared, because the lines about creating the lists come before
  // it. The size check keeps substr from being given a wrapped start position.
  ASSERT_GE(log.size(), expected_tail.size());
  EXPECT_EQ(log.substr(log.size() - expected_tail.size()), expected_tail);
  // The log was closed: nothing more is written.
  log_.WriteLogLine('+', "FELM after the stop");
  EXPECT_EQ(LogText(), log);
}

TEST_F(ListRunTest, MissingFilesRaStopsAndKeepsThePreviousLists) {
  host_.WriteFile("ALLFILES.TXT", "old all");
  host_.WriteFile("NEWFILES.TXT", "old new");
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  int code = -1;
  try {
    // Calls MakeLists directly, since Run() gets through on a board without areas, as
    // SectionWithoutAreasStillWritesBothLists shows. The stop arrives as a ProgramExit exception,
    // and -1 would mean that none came.
    MakeLists(context_, section_);
  } catch (const testing::ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, kExitFilesRaMissing);
  EXPECT_EQ(List(), "old all");
  EXPECT_EQ(List("NEWFILES.TXT"), "old new");
  // Both temporary files were created before FILES.RA was read, so it is the cleanup registered
  // with Stops that has to remove them.
  EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
  EXPECT_FALSE(host_.Exists(".NEWFILES.TXT.0.N.tmp"));
}

TEST_F(ListRunTest, FreeSpaceAtTheStart) {
  struct Case {
    int64_t free_bytes;
    bool stops;
  };
  // The limit itself counts as almost full: 32768 stops, 32769 does not. Zero stops as well, but a
  // figure of 1 lets the run go on, so the check is not a plain comparison with the limit.
  for (const Case& c : {Case{32768, true}, Case{0, true}, Case{32769, false}, Case{1, false}}) {
    SCOPED_TRACE(c.free_bytes);
    // Written again in each round, because a round that passes replaces it with a finished list.
    host_.WriteFile("ALLFILES.TXT", "old");
    host_.files().SetFreeBytes(c.free_bytes);
    int code = RunToStop();
    if (c.stops) {
      EXPECT_EQ(code, kExitDiskFull);
      EXPECT_EQ(List(), "old");
      EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
      std::string console = Console();
      const std::string message =
          "Too less diskspace left to generate the allfiles-listings. Exiting!\n";
      ASSERT_GE(console.size(), message.size());
      EXPECT_EQ(console.substr(console.size() - message.size()), message);
    } else {
      EXPECT_EQ(code, -1);
      EXPECT_NE(List().find("Grand totals"), std::string::npos);
    }
  }
}

// Reports a free-space figure that drops after a number of readings.
class DroppingFreeSpace : public FileSystemWrapper {
 public:
  // The default of 1 << 20 is 1 MB, well above the limit but low enough that the run reads the
  // figure before each entry.
  DroppingFreeSpace(FileSystem* target, int good_readings, int64_t good_bytes = 1 << 20)
      : FileSystemWrapper(target), good_readings_(good_readings), good_bytes_(good_bytes) {}
  // The counter goes up after the comparison, so exactly good_readings_ calls get the good figure.
  // From then on the answer is 32768, the largest figure above 1 known here to stop a run.
  int64_t DiskFreeBytes(int) override { return readings_++ < good_readings_ ? good_bytes_ : 32768; }
  // Shares the counter with DiskFreeBytes, so a reading counts whichever of the two the run uses.
  int64_t FreeBytesAt(const std::string&) override { return DiskFreeBytes(0); }
  int readings() const { return readings_; }

 private:
  int good_readings_;
  int64_t good_bytes_;
  int readings_ = 0;
};

TEST_F(ListRunTest, FreeSpaceBeforeEachEntry) {
  host_.WriteFile("ALLFILES.TXT", "old");
  AddArea("Three", {File("A.ZIP", 1, "a"), Comment("note"), File("C.ZIP", 3, "c")});
  // The start check and two entries pass; the third entry stops.
  DroppingFreeSpace files(&host_.files(), 3);
  // MakeLists takes its file system from the context, so the wrapper must be in place before the
  // run.
  context_.files = &files;
  // Readings 1 to 3 cover the start, A.ZIP and the comment, which counts as an entry here; the
  // fourth, before C.ZIP, reports the full disk.
  EXPECT_EQ(RunToStop(), kExitDiskFull);
  EXPECT_EQ(List(), "old");
  EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
  EXPECT_NE(Console().find("The disk is almost full (less than 32 KB free). Exiting!"),
            std::string::npos);
}

TEST_F(ListRunTest, AmpleFreeSpaceIsReadAgainWithinAFewHundredEntries) {
  std::vector<EntrySpec> entries(300, File("F.ZIP", 1, "f"));
  AddArea("Many", entries);
  // 64 MB at the start and before the first entry, then the disk is full.
  DroppingFreeSpace files(&host_.files(), 2, 64 << 20);
  context_.files = &files;
  EXPECT_EQ(RunToStop(), kExitDiskFull);
  // The third reading is the first to show a full disk, and the run must stop on it without asking
  // again. The 300 entries leave room for that reading to come, even when it is not made at each
  // entry.
  EXPECT_EQ(files.readings(), 3);
  EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
}

TEST_F(ListRunTest, LongDescriptionIsCutAndTheFileStaysInStep) {
  AddArea("Long", {File("BIG.ZIP", 1, std::string(10000, 'w')), File("NEXT.ZIP", 2, "next")});
  Run();
  std::string list = List();
  size_t big = list.find("BIG.ZIP");
  size_t next = list.find("NEXT.ZIP");
  ASSERT_LT(big, next);
  // 8191 of the 10000 characters are kept. The other 1809 must still be read past, or NEXT.ZIP
  // would show the rest of this description instead of its own.
  EXPECT_EQ(std::count(list.begin() + big, list.begin() + next, 'w'), 8191);
  EXPECT_NE(list.find("NEXT.ZIP           2 10-01-24 next\r\n"), std::string::npos);
}

TEST_F(ListRunTest, FailedWriteIsNotPublished) {
  host_.WriteFile("ALLFILES.TXT", "old all");
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  OpenLog();
  AddArea("Area", {File("A.ZIP", 1, "a")});
  FaultFilter filter;
  // The filter confines the fault to the temporary file of the allfiles list; the newfiles list
  // ends in .N.tmp and must be completed and published as usual.
  filter.operation = FsOperation::kWrite;
  filter.name_contains = ".A.tmp";
  host_.files().FailOperation(1, dos::kDiskWriteError, filter);
  ListRunOutcome outcome = Run();
  EXPECT_FALSE(outcome.allfiles_published);
  EXPECT_TRUE(outcome.newfiles_published);
  EXPECT_EQ(List(), "old all");
  EXPECT_FALSE(host_.Exists(".ALLFILES.TXT.0.A.tmp"));
  EXPECT_NE(List("NEWFILES.TXT").find("Grand totals"), std::string::npos);
  EXPECT_NE(Console().find("Cannot write ALLFILES.TXT: " +
                           std::string(ErrorText(dos::kDiskWriteError)) + "\n"),
            std::string::npos);
  // The log line names the list without the error text; only the console gives the reason.
  EXPECT_NE(LogText().find("! 15 Mar 12:30:45 FELM Cannot write ALLFILES.TXT\r\n"),
            std::string::npos);
}

TEST_F(ListRunTest, ListThatCannotBeCreatedIsReported) {
  // The directory does not exist, so creating the temporary file fails. MakeLists does not look at
  // the result of Create; the run goes on to the end, and publishing returns the error that is
  // reported.
  section_.output_allfiles = "NODIR\\ALLFILES.TXT";
  ListRunOutcome outcome = Run();
  EXPECT_FALSE(outcome.allfiles_published);
  EXPECT_NE(Console().find("Cannot write NODIR\\ALLFILES.TXT: " +
                           std::string(ErrorText(dos::kPathNotFound)) + "\n"),
            std::string::npos);
}

TEST_F(ListRunTest, SecondRunStartsItsTotalsFromZero) {
  section_.want_new_files = true;
  section_.output_newfiles = "NEWFILES.TXT";
  AddArea("Area", {File("A.ZIP", 100, "a", Date(2024, 3, 1))});
  Run();
  // The totals live in MakeLists' own RunLists and start at zero with each call. Had they been
  // carried over, the second run would show 200 bytes in 2 files.
  Run();
  EXPECT_NE(List("NEWFILES.TXT").find("Grand totals: 100 bytes in 1 files"), std::string::npos);
  EXPECT_NE(List().find("Grand totals: 100 bytes in 1 files"), std::string::npos);
}

}  // namespace
}  // namespace felm
