/*
 * Runs the configuration check against boards built in a test directory and compares its report
 * and exit code with what is expected, in many cases also with a real run on the same board. Check
 * wraps CheckFelm: it gathers the report in output_, turns a program stop into a return value and
 * compares the directory tree before and after. Tests that do both call Check ahead of Run, since
 * the run writes its lists and sites into the tree that the check has to judge.
 */
#include "driver/check_run.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "driver/driver_test_fixture.h"
#include "errors/exit_codes.h"
#include "radata/layout.h"

namespace felm {
namespace {

// Every file and directory under the test's directory: its bytes and its
// modification time.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // The root itself gets no entry, as the iterator starts with what lies inside it. A file made
  // directly in the root shows as a new key, while the changed modification time of the root does
  // not show.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat st = {};
    lstat(entry.path().c_str(), &st);
    // The time is kept to the nanosecond, so that rewriting a file with the same bytes shows as
    // well; in a subdirectory a file made and removed again shows by the directory's own time.
    std::string state = std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
    // The entry itself: a link is not followed (it may lead nowhere, or
    // to a FIFO that would block the read).
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(entry.path(), std::ios::binary);
      state += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    tree[entry.path().string()] = state;
  }
  return tree;
}

class CheckRunTest : public DriverTest {
 protected:
  int Check(const RunOptions& options = {}) {
    output_.clear();
    const auto before = Snapshot(t_.Path(""));
    int code;
    try {
      code = CheckFelm(t_.host(), options, [this](std::string_view line) {
        output_ += line;
        output_ += '\n';
      });
    } catch (const testing::ProgramExit& exit) {
      // CheckTerminator has put the line with the exit code into the report before it passes the
      // stop on, so output_ is complete here as well.
      code = exit.code;
    }
    EXPECT_EQ(Snapshot(t_.Path("")), before) << "the check changed the board";
    return code;
  }

  // The check and the run both end with 1 and refuse `name` for `why`
  // (with "Cannot write"), or with 0 when `why` is empty.
  void ExpectRefusedAlike(const std::string& name, const std::string& why) {
    // An empty `why` leaves just the two exit codes to compare. Otherwise the warning ends in a
    // line end, so `why` must run to the end of the reason and not give its beginning alone.
    const int code = why.empty() ? 0 : 1;
    const std::string warning = "Cannot write " + name + ": " + why + "\n";
    EXPECT_EQ(Check(), code);
    if (code != 0) {
      EXPECT_NE(output_.find("  ! " + warning), std::string::npos) << output_;
    }
    EXPECT_EQ(Run(), code);
    if (code != 0) {
      EXPECT_NE(t_.problems().Text().find(warning), std::string::npos) << t_.problems().Text();
    }
  }

  std::string output_;
};

// Compares the whole report of two sections, word for word. Section 1 names no COMPRESS_FILEBASE
// and is compacted all the same; section 2 has no Compaction line, because the setting is turned
// off by the first compaction.
TEST_F(CheckRunTest, TellsWhatARunWouldDoAndWritesNothing) {
  EntrySpec kept;
  kept.file_name = "KEPT.ZIP";
  kept.size = 2000;
  kept.file_date = PackDosDateTime({2024, 3, 14, 10, 0, 0});
  kept.description = "Stays";
  EntrySpec deleted = kept;
  deleted.file_name = "GONE.ZIP";
  deleted.attribute = layout::fdb_header::kDeleted;
  EntrySpec old = kept;
  old.file_name = "OLD.ZIP";
  old.size = 10;
  old.file_date = PackDosDateTime({2020, 1, 1, 10, 0, 0});
  // The deleted entry comes first, so the descriptions of the two after it have to move: "1 of 3
  // entries removed, 2 descriptions moved". The lists then count what is left, 2000 + 10 = 2,010
  // bytes in 2 files, with the file of 2020 outside the 7 days of NEW_DAYS.
  ASSERT_TRUE(WriteArea(t_.Path("ra/fdb"), 1, {deleted, kept, old}));
  // The misspelt keyword is the eighth line, the number in the expected message. nosucharj does
  // not exist and FDB_AREA 2 names an area whose directory was not made, which gives one archiver
  // warning and one for each of the two lists that cannot be moved.
  t_.WriteFile("FELM.CFG", "OUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                               "\r\n"
                               "OUTPUT_NEWFILES " +
                               t_.Path("lists/NEW.TXT") +
                               "\r\n"
                               "HTML_ALLFILES " +
                               t_.Path("lists/all.html") +
                               "\r\n"
                               "NEW_DAYS 7\r\n"
                               "INCLUDE_FAREAS 1-2\r\n"
                               "ARCHIVER nosucharj\r\n"
                               "FDB_AREA 2\r\n"
                               "OUTPT_NEWFILES typo\r\n"
                               "***\r\n"
                               "OUTPUT_ALLFILES " +
                               t_.Path("missing/ALL.TXT") +
                               "\r\n"
                               "***\r\n");
  EXPECT_EQ(Check(), 1);
  const std::string lists = t_.Path("lists/");
  // The carried settings stand in the order of kCarriedKeywords and not of the configuration,
  // hence ARCHIVER, FDB_AREA, NEW_DAYS. OUTPUT_ALLFILES is not among them since section 2 sets it.
  // "Not carried over:" is longer than the value column and shifts its value by two characters.
  EXPECT_EQ(
      output_,
      "Board:          " + t_.Path("ra/CONFIG.RA") +
          "\n"
          "FILES.RA:       " +
          t_.Path("ra/FILES.RA") +
          "\n"
          "File base:      " +
          t_.Path("ra/fdb/") +
          "\n"
          "Activity log:   " +
          t_.Path("ra/SYSTEM.LOG") +
          " (a run appends to it)\n"
          "Configuration:  " +
          t_.Path("FELM.CFG") +
          "\n"
          "\n"
          "Section 1\n"
          "  ! Unknown line 8 in " +
          t_.Path("FELM.CFG") +
          ": OUTPT_NEWFILES typo; did you mean OUTPUT_NEWFILES?\n"
          "  Compaction:     2 of 2 areas change: 1 entry removed, 2 descriptions moved, "
          "6 bytes freed\n"
          "                  Area #   1 - Utilities: 1 of 3 entries removed, 2 descriptions "
          "moved, 6 bytes freed\n"
          "                  Area #   2 - Utilities: missing files created empty\n"
          "  Allfiles list:  " +
          lists +
          "ALL.TXT\n"
          "  Newfiles list:  " +
          lists +
          "NEW.TXT\n"
          "  HTML allfiles:  " +
          lists +
          "all.html\n"
          "  Areas:          2 areas (1 with a file database)\n"
          "  Entries:        2 files, 2,010 bytes\n"
          "  New entries:    1 file, 2,000 bytes\n"
          "  ! Requested archiver nosucharj not found! Can't compress allfileslist! (looked for " +
          t_.Path("nosucharj") +
          "; PATH names no directory)\n"
          "  ! Directory " +
          t_.Path("ra/files") +
          " for FDB-area 2 does not exist: "
          "cannot move " +
          lists +
          "ALL.TXT\n"
          "  ! Directory " +
          t_.Path("ra/files") +
          " for FDB-area 2 does not exist: "
          "cannot move " +
          lists +
          "NEW.TXT\n"
          "\n"
          "Section 2\n"
          "  Carried over:   ARCHIVER nosucharj (from section 1)\n"
          "                  FDB_AREA 2 (from section 1)\n"
          "                  NEW_DAYS 7 (from section 1)\n"
          "  Not carried over: HTML_ALLFILES " +
          lists +
          "all.html (section 1 only)\n"
          "  ! Path to allfiles-list or newfiles-list not found! (directory " +
          t_.Path("missing/") + " does not exist, so " + t_.Path("missing/ALL.TXT") +
          " is not written)\n"
          "\n"
          "Exit code 1: a run would finish with warnings; nothing was written.\n");
  // The problems also go where a run tells them.
  EXPECT_EQ(t_.problems().lines().size(), 5u) << t_.problems().Text();
  EXPECT_FALSE(t_.Exists("ra/FELM.RUN"));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(t_.screen().console(), "");
}

// With COMPRESS_FILEBASE No, an archiver that PATH finds and an existing download directory,
// nothing is left to warn of, so the exit code is 0. The zip here is a one-line script that takes
// the place of the program: the check has to find it but not start it.
TEST_F(CheckRunTest, ShowsTheArchiverCommandAndTheMoves) {
  t_.MakeDir("ra/files");
  t_.MakeDir("bin");
  t_.WriteFile("bin/zip", "#!/bin/sh\n");
  t_.SetEnv("PATH", t_.Path("bin"));
  t_.WriteFile("FELM.CFG",
               "COMPRESS_FILEBASE No\r\n"
               "OUTPUT_ALLFILES " +
                   t_.Path("lists/ALL.TXT") +
                   "\r\n"
                   "INCLUDE_FAREAS 1\r\n"
                   "ARCHIVER zip\r\n"
                   "FDB_AREA 1\r\n"
                   "***\r\n");
  EXPECT_EQ(Check(), 0);
  // The first of the two command texts is the DOS line with its ">nul:"; the second is what would
  // be started, without the redirection and with the list by its bare name. Both the list and the
  // archive are then moved to the download area.
  const std::string tail =
      "  Archiver:       " + t_.Path("bin/zip") +
      "\n"
      "  Packs:          " +
      t_.Path("lists/ALL.ZIP") +
      "\n"
      "                  command line: " +
      t_.Path("bin/zip") + " " + t_.Path("lists/ALL.ZIP") + " " + t_.Path("lists/ALL.TXT") +
      " >nul:\n"
      "                  runs: " +
      t_.Path("bin/zip") + " " + t_.Path("lists/ALL.ZIP") +
      " ALL.TXT\n"
      "  Moves:          " +
      t_.Path("lists/ALL.TXT") + " to " + t_.Path("ra/files") +
      "\n"
      "  Moves:          " +
      t_.Path("lists/ALL.ZIP") + " to " + t_.Path("ra/files") +
      "\n"
      "\n"
      "Exit code 0: a run would finish without a problem; nothing was written.\n";
  // Needed before the subtraction below: with a report shorter than the tail it would wrap round
  // and substr would throw.
  ASSERT_GE(output_.size(), tail.size());
  EXPECT_EQ(output_.substr(output_.size() - tail.size()), tail) << output_;
  EXPECT_TRUE(t_.children().started().empty());
}

// The check ends where a run would stop, with the stop's code.
TEST_F(CheckRunTest, EndsWithTheCodeOfTheStopARunWouldMeet) {
  struct Case {
    const char* what;
    const char* compress;
    std::function<void()> spoil;
    int code;
  };
  // The missing FILES.RA is tried twice because the step that meets it first decides the code:
  // kExitFileBaseCheck when the compaction comes first, kExitFilesRaMissing without one.
  const Case cases[] = {
      {"no FILES.RA", "No", [this] { std::filesystem::remove(t_.Path("ra/FILES.RA")); },
       kExitFilesRaMissing},
      {"no FILES.RA for the compaction", "Yes",
       [this] { std::filesystem::remove(t_.Path("ra/FILES.RA")); }, kExitFileBaseCheck},
      {"no file base directory", "Yes",
       [this] { std::filesystem::remove_all(t_.Path("ra/fdb/IDX")); }, kExitFileBaseCheck},
      {"no FELM.CFG", "Yes", [this] { std::filesystem::remove(t_.Path("FELM.CFG")); },
       kExitConfigFileMissing},
  };
  for (const Case& c : cases) {
    // Builds the board anew, because the case before has removed a part of it.
    SetUp();
    t_.WriteFile("FELM.CFG", std::string("COMPRESS_FILEBASE ") + c.compress + "\r\n" +
                                 "OUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") + "\r\n***\r\n");
    // Comes after FELM.CFG is written, since the last case removes that very file.
    c.spoil();
    EXPECT_EQ(Check(), c.code) << c.what;
    const std::string last =
        "Exit code " + std::to_string(c.code) + ": a run would stop; nothing was written.\n";
    EXPECT_EQ(output_.substr(output_.size() - last.size()), last) << c.what;
    EXPECT_EQ(Run(), c.code) << c.what << ": the run itself";
  }
}

// Settings that stay from an earlier section are marked where they take
// effect, with the section whose line set them.
TEST_F(CheckRunTest, MarksSettingsCarriedOverFromEarlierSections) {
  t_.WriteFile("bin/zip", "#!/bin/sh\n");
  t_.MakeDir("ra/files");
  t_.SetEnv("PATH", t_.Path("bin"));
  t_.WriteFile("FELM.CFG",
               "COMPRESS_FILEBASE No\r\n"
               "OUTPUT_ALLFILES " +
                   t_.Path("lists/ALL.TXT") +
                   "\r\n"
                   "INCLUDE_FAREAS 1\r\n"
                   "ARCHIVER zip\r\n"
                   "FDB_AREA 2\r\n"
                   "***\r\n"
                   "OUTPUT_NEWFILES " +
                   t_.Path("lists/NEW.TXT") +
                   "\r\n"
                   "INCLUDE_FAREAS 2\r\n"
                   "FDB_AREA 0\r\n"
                   "***\r\n"
                   "INCLUDE_FAREAS 1\r\n"
                   "NEW_DAYS 7\r\n"
                   "***\r\n");
  EXPECT_EQ(Check(), 0) << output_;
  // Cuts one section out of the report, from its heading up to the next blank line; a blank line
  // stands ahead of each heading and of the line with the exit code, so the last section ends too.
  // Without the heading the result is empty.
  auto section = [&](int n) {
    size_t start = output_.find("Section " + std::to_string(n) + "\n");
    size_t end = output_.find("\n\n", start);
    return start == std::string::npos ? std::string() : output_.substr(start, end - start);
  };
  const std::string s1 = section(1), s2 = section(2), s3 = section(3);
  EXPECT_EQ(s1.find("Carried over"), std::string::npos) << s1;
  EXPECT_NE(s2.find("  Carried over:   OUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                    " (from section 1)\n"
                    "                  ARCHIVER zip (from section 1)\n"
                    "                  FDB_AREA 2 (from section 1): FDB_AREA 0 sets no download "
                    "area\n"),
            std::string::npos)
      << s2;
  // The earlier download area still takes the lists.
  EXPECT_NE(s2.find("to " + t_.Path("ra/files")), std::string::npos) << s2;
  EXPECT_NE(s2.find("  New files:      every file counts as new: no NEW_DAYS in this or an "
                    "earlier section\n"),
            std::string::npos)
      << s2;
  // The FDB_AREA 0 of section 2 has not replaced the origin, so the line names section 1 and its
  // value 2.
  EXPECT_NE(s3.find("                  FDB_AREA 2 (from section 1)\n"), std::string::npos) << s3;
  // Section 3 sets NEW_DAYS itself, which is enough to keep the remark away.
  EXPECT_EQ(s3.find("New files:"), std::string::npos) << s3;
}

// COMPRESS_FILEBASE No keeps out the compaction, which can create an area's missing files empty,
// so that the text file is still gone when the entries are read for the lists.
TEST_F(CheckRunTest, TellsOfAreaFilesItCannotRead) {
  std::filesystem::remove(t_.Path("ra/fdb/TXT/FDB1.TXT"));
  t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                               "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
  EXPECT_EQ(Check(), 1);
  EXPECT_NE(output_.find(" (" + t_.Path("ra/fdb/TXT/FDB1.TXT") + ": File not found)\n"),
            std::string::npos)
      << output_;
}

// LISTS/all.txt and lists/ALL.TXT are two names on a host that tells capitals apart, but one DOS
// name, and the page is compared with the lists as DOS names compare.
TEST_F(CheckRunTest, AWebCopyUnderTheNameOfAListEndsWithWarningsAsInARun) {
  t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                               "\r\nHTML_ALLFILES " + t_.Path("LISTS/all.txt") +
                               "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
  EXPECT_EQ(Check(), 1);
  EXPECT_NE(output_.find("  ! " + t_.Path("LISTS/all.txt") + " is the name of a list"),
            std::string::npos)
      << output_;
  EXPECT_EQ(Run(), 1);
}

// Names of the board's own files are refused for lists and web copies
// alike, in the check as in the run.
TEST_F(CheckRunTest, ListOrWebCopyNamedLikeABoardFileEndsWithWarningsAsInARun) {
  for (const char* keyword : {"OUTPUT_NEWFILES ", "HTML_ALLFILES ", "FEED_NEWFILES "}) {
    SCOPED_TRACE(keyword);
    // In the round for OUTPUT_NEWFILES the keyword stands twice and the later line counts. In the
    // other rounds the first one gives the section a newfiles list, without which ReportListNames
    // would return before it looks at the feed.
    t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                                 "\r\nOUTPUT_NEWFILES " + t_.Path("lists/NEW.TXT") + "\r\n" +
                                 keyword + t_.Path("ra/CONFIG.RA") +
                                 "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
    EXPECT_EQ(Check(), 1);
    EXPECT_NE(
        output_.find("  ! Cannot write " + t_.Path("ra/CONFIG.RA") + ": it is the board's file"),
        std::string::npos)
        << output_;
  }
}

// The directory of the allfiles list exists and just that of the newfiles list is missing. The
// message is therefore the one ReportListName builds from the DOS error, not the "Path to
// allfiles-list or newfiles-list not found!" that section 2 of the first test meets.
TEST_F(CheckRunTest, AListInAMissingDirectoryEndsWithWarningsAsInARun) {
  t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                               "\r\nOUTPUT_NEWFILES " + t_.Path("gone/NEW.TXT") +
                               "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
  EXPECT_EQ(Check(), 1);
  EXPECT_NE(output_.find("  ! Cannot write " + t_.Path("gone/NEW.TXT") +
                         ": Path not found; the previous list stays in place"),
            std::string::npos)
      << output_;
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(
      t_.problems().Text().find("Cannot write " + t_.Path("gone/NEW.TXT") + ": Path not found"),
      std::string::npos);
}

// The site: its directory and files, and the directories a run would not
// replace, warned of in the check as the run refuses them.
TEST_F(CheckRunTest, ReportsTheWebSiteAndTheDirectoriesARunRefuses) {
  t_.MakeDir("www");
  t_.MakeDir("mine");
  t_.WriteFile("mine/index.html", "the sysop's own");
  // The cases share their directories and each ends with a real run. By the second case www holds
  // the site that the first one wrote, and www/bbs inside it is still taken.
  struct Case {
    std::string site;
    int code;
    std::string warning;
  } cases[] = {
      {t_.Path("www"), 0, ""},  // an empty directory is taken
      {t_.Path("www/bbs"), 0, ""},
      {t_.Path("mine"), 1, ": it holds files of another kind than a site of this program"},
      {t_.Path("mine/index.html"), 1, ": it is not a directory"},
      {t_.Path("gone/bbs"), 1, ": the directory that should hold it does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                                 "\r\nHTML_SITE " + c.site + "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
    EXPECT_EQ(Check(), c.code);
    // Both lines come for a refused site too, since ReportSite prints them before it looks for a
    // reason to refuse.
    EXPECT_NE(output_.find("  Web site:       " + c.site +
                           "\n  Site pages:     index.html, "
                           "new.html, search.html with its index in s/, feed.xml, files.json, "
                           "area-<n>.html, area-<n>.xml and area-<n>.json for 1 area\n"),
              std::string::npos)
        << output_;
    if (!c.warning.empty()) {
      EXPECT_NE(output_.find("  ! Cannot write " + c.site + c.warning), std::string::npos)
          << output_;
    }
    EXPECT_EQ(Run(), c.code);
  }
  EXPECT_EQ(t_.ReadFile("mine/index.html"), "the sysop's own");
  EXPECT_TRUE(t_.Exists("www/index.html"));
  EXPECT_TRUE(t_.Exists("www/bbs/index.html"));
}

// Where a site may not lie: the board's directories apart (file base, area
// directories and log outside the board's), each refused in the check as
// in the run, with the directory it would take away, and nothing of the
// board touched. A site beside a list is taken.
TEST_F(CheckRunTest, RefusesASiteWhoseSwitchWouldTakeAwayWhatItHolds) {
  // The file base, the log and the area directories are put beside the board directory, not inside
  // it. Otherwise the reason "inside the board directory" could come up first and hide the one a
  // case is about.
  RaConfigSpec texts;
  texts.system_directory = t_.Path("ra");
  texts.file_base_path = t_.Path("fdb");
  texts.system_log_path = t_.Path("logs/RA.LOG");
  ASSERT_TRUE(WriteConfigRa(t_.Path("ra/CONFIG.RA"), MakeRaConfig(texts)));
  FileAreaRecord one;
  one.name = "One";
  one.path = t_.Path("areas/one");
  FileAreaRecord two = one;
  two.name = "Two";
  two.path = t_.Path("areas/two") + "/";
  ASSERT_TRUE(WriteFilesRa(t_.Path("ra/FILES.RA"), {one, two}));
  EntrySpec entry;
  entry.file_name = "TOOL.ZIP";
  entry.size = 1234;
  entry.description = "A tool";
  ASSERT_TRUE(WriteArea(t_.Path("fdb"), 1, {entry}));
  t_.MakeDir("areas/one");
  t_.MakeDir("areas/two");
  t_.WriteFile("logs/RA.LOG", "");
  t_.MakeDir("www/real");
  // A marker in the board directory, left there by anyone.
  t_.WriteFile("ra/.felm-site", "");
  // Two links for two rules: a site that is itself a link is refused as a link, while a link
  // further up the path is followed, so that to-board/www counts as lying inside ra.
  std::filesystem::create_directory_symlink(t_.Path("www/real"), t_.Path("www/link"));
  std::filesystem::create_directory_symlink(t_.Path("ra"), t_.Path("to-board"));
  const std::string board = t_.Path("ra");
  // areas/TWO and fdb/hdr are spelt in other capitals than the directories on the disk and are
  // still recognised. The link is given with and without a slash at the end, because a path that
  // ends in a slash is looked up as the directory behind the link.
  struct Case {
    std::string site;
    std::string why;        // "" when the site is taken
    std::string page = "";  // HTML_ALLFILES
  } cases[] = {
      {board, "it is the board directory " + board},
      {t_.Path("ra/www"), "it lies inside the board directory " + board},
      {t_.Path("to-board/www"), "it lies inside the board directory " + board},
      {t_.Path("areas"), "it holds the directory " + t_.Path("areas/one") + " of file area 1"},
      {t_.Path("areas/TWO"), "it is the directory " + t_.Path("areas/two") + " of file area 2"},
      {t_.Path("fdb"), "it is the file base directory " + t_.Path("fdb")},
      {t_.Path("fdb/hdr/www"), "it lies inside the file base directory " + t_.Path("fdb")},
      {t_.Path("logs"), "it is the directory " + t_.Path("logs") + " of the activity log"},
      {t_.Path("lists"), "it is the directory " + t_.Path("lists") + " of the allfiles list"},
      {t_.Path("www/pages"),
       "it is the directory " + t_.Path("www/pages") + " of the allfiles page",
       t_.Path("www/pages/all.html")},
      {t_.Path("www/link"), "it is a symbolic link to " + t_.Path("www/real") +
                                "; HTML_SITE must name the directory itself"},
      {t_.Path("www/link") + "/", "it is a symbolic link to " + t_.Path("www/real") +
                                      "; HTML_SITE must name the directory itself"},
      {t_.Path("lists/site"), ""},
  };
  // The page of the www/pages case needs a directory that exists, so that its refusal is due to
  // the site around it.
  t_.MakeDir("www/pages");
  const auto board_before = Snapshot(board);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                                 "\r\nHTML_SITE " + c.site +
                                 (c.page.empty() ? "" : "\r\nHTML_ALLFILES " + c.page) +
                                 "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
    ExpectRefusedAlike(c.site, c.why);
    // A page inside the site is refused as well.
    if (!c.page.empty()) {
      // output_ is still the report of the Check inside ExpectRefusedAlike; the run after it does
      // not write there.
      EXPECT_NE(output_.find("  ! Cannot write " + c.page + ": it lies inside the web site " +
                             c.site + "\n"),
                std::string::npos)
          << output_;
      EXPECT_FALSE(t_.Exists("www/pages/all.html"));
    }
  }
  // Only the board's log and run lock may have changed.
  auto board_after = Snapshot(board);
  // The log lies in logs/ here, so the run lock is the one file to leave out. The new time of ra
  // itself does not matter, as Snapshot has no entry for its root.
  board_after.erase(t_.Path("ra/FELM.RUN"));
  EXPECT_EQ(board_after, board_before);
  EXPECT_TRUE(std::filesystem::is_symlink(t_.Path("www/link")));
  EXPECT_TRUE(std::filesystem::is_empty(t_.Path("www/real")));
  EXPECT_TRUE(t_.Exists("areas/one") && t_.Exists("areas/two") && t_.Exists("fdb/HDR/FDB1.HDR"));
  EXPECT_TRUE(t_.Exists("lists/site/index.html"));
}

// Sections of one run: a later section's site may not be, hold or lie in
// an earlier one's, nor take away an
// earlier section's list; nor may a later list lie in an earlier site.
TEST_F(CheckRunTest, RefusesWhatWouldTakeAwayAnEarlierSectionsOutput) {
  const std::string a = t_.Path("www/a");
  // Section 1 asks for the site www/a and the list lists/ALL.TXT in each case, and the second
  // section's lines are tried against these two. Where the second section names lists as its site,
  // its own list is sent to www/l, so that the refusal can come from the list of section 1 alone.
  // A bare "HTML_SITE " names no site.
  struct Case {
    std::string second;  // the second section's lines besides INCLUDE_FAREAS
    std::string refused;
    std::string why;  // "" when both sections are written
  } cases[] = {
      {"HTML_SITE " + a + "/b", a + "/b", "it lies inside the web site " + a + " of section 1"},
      // No site of its own: the second section writes none.
      {"", "", ""},
      {"HTML_SITE " + a, a, "it is the web site " + a + " of section 1"},
      {"HTML_SITE " + t_.Path("www"), t_.Path("www"),
       "it holds the web site " + a + " of section 1"},
      {"HTML_SITE \r\nOUTPUT_ALLFILES " + a + "/TWO.TXT", a + "/TWO.TXT",
       "it lies inside the web site " + a + " of section 1"},
      {"OUTPUT_ALLFILES " + t_.Path("www/l/TWO.TXT") + "\r\nHTML_SITE " + t_.Path("lists"),
       t_.Path("lists"),
       "it is the directory " + t_.Path("lists") + " of the allfiles list of section 1"},
      {"HTML_SITE ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    // The site that the last case's run wrote has to go, so that each case starts with an empty
    // www/a.
    std::filesystem::remove_all(t_.Path("www"));
    t_.MakeDir("www/a");
    t_.MakeDir("www/l");
    t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                                 "\r\nHTML_SITE " + a + "\r\nINCLUDE_FAREAS 1\r\n***\r\n" +
                                 c.second + "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
    ExpectRefusedAlike(c.refused, c.why);
    EXPECT_TRUE(t_.Exists("www/a/index.html"));
    EXPECT_TRUE(t_.Exists("lists/ALL.TXT"));
  }
}

TEST_F(CheckRunTest, StopsWhileAnotherRunHoldsTheBoard) {
  t_.WriteFile("FELM.CFG", "OUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") + "\r\n***\r\n");
  // Stays in scope to the end of the test, so that the lock is still held while Check runs.
  std::unique_ptr<FileHandle> lock;
  ASSERT_EQ(t_.posix_files().TakeRunLock(t_.Path("ra/FELM.RUN"), &lock), 0);
  EXPECT_EQ(Check(), kExitAnotherRun);
  EXPECT_NE(output_.find("Another FELM run holds this board"), std::string::npos) << output_;
}

TEST_F(CheckRunTest, StopsAsTheRunDoesOnASwitchItCannotFinish) {
  // A marker that does not read back may have named any area: the run stops
  // before it lists or compacts anything, and the check says so first.
  EntrySpec entry;
  entry.file_name = "TOOL.ZIP";
  entry.size = 1234;
  entry.description = "A tool";
  ASSERT_TRUE(WriteArea(t_.Path("ra/fdb"), 1, {entry}));
  t_.WriteFile("ra/fdb/HDR/COMPRESS.MRK", "FELM compaction switch 2\r\narea 1 cut sh");
  // Two ways lead to the marker: with Yes the compaction step meets it, with No ReportFigures
  // looks for it before it counts the entries. Both have to end with the same code.
  for (const char* compress : {"Yes", "No"}) {
    SCOPED_TRACE(compress);
    t_.WriteFile("FELM.CFG", std::string("COMPRESS_FILEBASE ") + compress + "\r\nOUTPUT_ALLFILES " +
                                 t_.Path("lists/ALL.TXT") + "\r\nINCLUDE_FAREAS 1\r\n***\r\n");
    EXPECT_EQ(Check(), kExitFileBaseCheck);
    EXPECT_NE(output_.find("COMPRESS.MRK is cut short or damaged; nothing was changed"),
              std::string::npos)
        << output_;
    EXPECT_EQ(Run(), kExitFileBaseCheck);
    EXPECT_TRUE(t_.Exists("ra/fdb/HDR/COMPRESS.MRK"));
    EXPECT_FALSE(t_.Exists("lists/ALL.TXT"));
  }
}

TEST_F(CheckRunTest, QuietLeavesOnlyTheProblems) {
  t_.WriteFile("FELM.CFG", "OUTPUT_ALLFILES " + t_.Path("missing/ALL.TXT") + "\r\n***\r\n");
  RunOptions options;
  options.check = true;
  options.quiet = true;
  EXPECT_EQ(Check(options), 1);
  // Looked for in the host's problem report, to which CheckReport::Report passes problems on, and
  // not in output_.
  EXPECT_NE(t_.problems().Text().find("Path to allfiles-list"), std::string::npos);
}

// A socket at `path`, left behind as a server that ended leaves it.
void MakeSocket(const std::string& path) {
  // Zeroed, because copy() adds no end to the path; the strict less-than below leaves room for at
  // least one zero byte behind it.
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // bind makes the file at the path, and closing the descriptor does not remove it: what stays is
  // a socket file with no server behind it.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// --files: area 1 in ra/files holds KEPT.ZIP (10 bytes, on the disk as
// kept.zip), a deleted OLD.ZIP and an offline CD.ZIP, neither on the disk,
// and a subdirectory; each case changes the directory. The links lead out
// of it, to elsewhere/kept (10 bytes) among others.
TEST_F(CheckRunTest, FilesComparesTheAreaDirectoriesWithTheirEntries) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int exit_code;
    std::string finding;  // the one finding, or "" for none
    // A file no entry names: told after the last section, since a later
    // section's move might have put it there.
    bool unlisted = false;
  };
  const std::string dir = t_.Path("ra/files") + "\\";
  const std::string kept_path = t_.Path("ra/files/kept.zip");
  // Left open at the bracket: each case that uses it adds the kind of thing found there and closes
  // it.
  const std::string not_regular =
      "Area 1: KEPT.ZIP is listed but " + dir + "kept.zip is not a regular file (";
  const std::string leads_nowhere = " (kept.zip there is a symbolic link that leads to no file)";
  // Removes the file first, as a directory, FIFO, socket or link cannot be made under a name in
  // use.
  auto replace_kept = [&](const std::function<void()>& make) {
    std::filesystem::remove(kept_path);
    make();
  };
  auto link_kept = [&](const std::string& target) {
    std::filesystem::create_symlink(target, kept_path);
  };
  // The comparison goes by the file a link leads to: 10 bytes behind the link agree with the
  // entry, 3 do not. A link that points to itself counts as one that leads to no file. A file
  // whose name stands just in a deleted entry counts as unlisted.
  const Case cases[] = {
      {"clean", [] {}, 0, ""},
      {"deleted", [&] { std::filesystem::remove(t_.Path("ra/files/kept.zip")); }, 1,
       "Area 1: KEPT.ZIP is listed but missing from " + dir},
      {"resized", [&] { t_.WriteFile("ra/files/kept.zip", "123"); }, 1,
       "Area 1: KEPT.ZIP is listed with 10 bytes but the file has 3 bytes"},
      {"unlisted", [&] { t_.WriteFile("ra/files/New.Txt", "x"); }, 1,
       "Area 1: New.Txt in " + dir + " is not listed", true},
      {"named by a deleted entry only", [&] { t_.WriteFile("ra/files/old.zip", "x"); }, 1,
       "Area 1: old.zip in " + dir + " is not listed", true},
      {"no directory", [&] { std::filesystem::remove_all(t_.Path("ra/files")); }, 1,
       "Area 1: cannot read directory " + dir},
      // No size but a regular file's, or that of the one a link leads to.
      {"a directory", [&] { replace_kept([&] { t_.MakeDir("ra/files/kept.zip"); }); }, 1,
       not_regular + "a directory)"},
      {"a FIFO", [&] { replace_kept([&] { mkfifo(kept_path.c_str(), 0644); }); }, 1,
       not_regular + "a device, FIFO or socket)"},
      {"a socket", [&] { replace_kept([&] { MakeSocket(kept_path); }); }, 1,
       not_regular + "a device, FIFO or socket)"},
      {"a link to a directory", [&] { replace_kept([&] { link_kept(t_.Path("ra/files/SUB")); }); },
       1, not_regular + "a symbolic link to a directory)"},
      {"a link to a FIFO",
       [&] {
         mkfifo(t_.Path("fifo").c_str(), 0644);
         replace_kept([&] { link_kept(t_.Path("fifo")); });
       },
       1, not_regular + "a symbolic link to a device, FIFO or socket)"},
      {"a dangling link", [&] { replace_kept([&] { link_kept(t_.Path("gone")); }); }, 1,
       "Area 1: KEPT.ZIP is listed but missing from " + dir + leads_nowhere},
      {"a link loop", [&] { replace_kept([&] { link_kept(kept_path); }); }, 1,
       "Area 1: KEPT.ZIP is listed but missing from " + dir + leads_nowhere},
      {"a link to the file", [&] { replace_kept([&] { link_kept(t_.Path("elsewhere/kept")); }); },
       0, ""},
      {"a link to another size",
       [&] {
         t_.WriteFile("elsewhere/kept", "123");
         replace_kept([&] { link_kept(t_.Path("elsewhere/kept")); });
       },
       1, "Area 1: KEPT.ZIP is listed with 10 bytes but the file has 3 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntrySpec kept;
    kept.file_name = "KEPT.ZIP";
    kept.size = 10;
    kept.description = "Kept";
    EntrySpec old = kept;
    old.file_name = "OLD.ZIP";
    old.attribute = layout::fdb_header::kDeleted;
    EntrySpec offline = kept;
    offline.file_name = "CD.ZIP";
    offline.attribute = layout::fdb_header::kOffline;
    ASSERT_TRUE(WriteArea(t_.Path("ra/fdb"), 1, {kept, old, offline}, true));
    // Takes the links of the last case with it but not what they lead to, which is why fifo is
    // removed by itself; mkfifo would fail on a name already in use.
    std::filesystem::remove_all(t_.Path("ra/files"));
    std::filesystem::remove(t_.Path("fifo"));
    t_.MakeDir("ra/files/SUB");
    // Ten bytes, the size in the entry; the name differs from KEPT.ZIP in its capitals alone,
    // which the comparison passes over.
    t_.WriteFile("ra/files/kept.zip", "0123456789");
    t_.WriteFile("elsewhere/kept", "0123456789");
    // No *** closes this section: the end of the file does. Area 2 is included too, yet one area
    // is compared in the expected lines.
    t_.WriteFile("FELM.CFG", "OUTPUT_ALLFILES " + t_.Path("lists/ALL.TXT") +
                                 "\r\nINCLUDE_FAREAS 1-2\r\nCOMPRESS_FILEBASE No\r\n");
    // Comes after the board is rebuilt, or the rebuilding would undo the change.
    c.change();
    RunOptions options;
    options.files = true;
    EXPECT_EQ(Check(options), c.exit_code);
    if (c.finding.empty()) {
      EXPECT_NE(output_.find("  Files on disk:  1 area compared with their directories: all "
                             "agree\n"),
                std::string::npos)
          << output_;
      EXPECT_EQ(output_.find("  ! "), std::string::npos) << output_;
    } else if (c.unlisted) {
      // The section itself reports agreement, and the file comes up under the heading that
      // BeginClosing sets, the blank line above it coming from Emit.
      EXPECT_NE(output_.find("1 area compared with their directories: the entries agree; the "
                             "files no entry names follow after the last section\n\n"
                             "After the last section\n"
                             "  ! " + c.finding + "\n"
                             "  Not listed:     area 1: 1 file\n"),
                std::string::npos)
          << output_;
    } else {
      EXPECT_NE(output_.find("  ! " + c.finding), std::string::npos) << output_;
      EXPECT_NE(output_.find("  Area files:     area 1: 1 finding\n"), std::string::npos)
          << output_;
      EXPECT_NE(output_.find("1 area compared with their directories: 1 finding\n"),
                std::string::npos)
          << output_;
    }
  }
}

}  // namespace
}  // namespace felm
