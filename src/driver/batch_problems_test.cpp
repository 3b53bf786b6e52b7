// The mistakes of a sysop and the troubles of a board, as a nightly job
// sees them: every one gives a non-zero exit code and a line on the
// problem report (the standard error), and none replaces a good list with
// a wrong one.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/driver_test_fixture.h"
#include "platform/dos_errors.h"
#include "platform/stop_signals.h"
#include "support/text.h"

namespace felm {
namespace {

class BatchProblemsTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    t_.WriteFile("lists/ALLFILES.TXT", "last night's list");
  }

  std::string AllfilesName() { return t_.Path("lists/ALLFILES.TXT"); }
  std::string GoodSection() {
    return "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + AllfilesName() +
           "\r\nINCLUDE_FAREAS 1-2\r\n";
  }
  std::string Problems() { return t_.problems().Text(); }
  bool ListReplaced() { return t_.ReadFile("lists/ALLFILES.TXT") != "last night's list"; }
  bool HasProblem(const std::string& text) { return Problems().find(text) != std::string::npos; }
  bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }
};

TEST_F(BatchProblemsTest, AGoodRunReportsNothing) {
  t_.WriteFile("FELM.CFG", GoodSection());
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Problems(), "");
  EXPECT_TRUE(ListReplaced());
}

// A note after the last "***" that names a keyword must not make a section
// of its own, which would rewrite the list without any area.
TEST_F(BatchProblemsTest, ACommentAsTheLastLineHasNoEffect) {
  t_.WriteFile("FELM.CFG", GoodSection() + "***\r\n; Remember: INCLUDE_SITEINFO Yes");
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(t_.ReadFile("lists/ALLFILES.TXT").find("TOOL.ZIP"), std::string::npos);
  EXPECT_EQ(Problems(), "");
}

TEST_F(BatchProblemsTest, UnknownLinesAreReportedWithTheirLineNumbers) {
  // Line ends of every kind count one physical line each.
  t_.WriteFile("FELM.CFG",
               "; nightly lists\r\n"
               "COMPRESS_FILEBASE No\n"
               "OUTPUT_ALLFILES " + AllfilesName() + "\r"
               "INCLUDE_FAREA 1\r\n"
               "\r\n"
               "   \r\n"
               "include_fareas 1\r\n"
               " INCLUDE_FAREAS 2\r\n"
               "*** \r\n"
               "INCLUDE_FAREAS 1\r\n");
  EXPECT_EQ(Run(), 1);
  const std::string file = t_.Path("FELM.CFG");
  EXPECT_EQ(t_.problems().lines(),
            (std::vector<std::string>{
                "Unknown line 4 in " + file + ": INCLUDE_FAREA 1; did you mean INCLUDE_FAREAS?",
                "Unknown line 7 in " + file + ": include_fareas 1; did you mean INCLUDE_FAREAS?",
                "Unknown line 8 in " + file + ":  INCLUDE_FAREAS 2; did you mean INCLUDE_FAREAS?",
                "Unknown line 9 in " + file + ": *** ; a section ends with a line of just ***"}));
  EXPECT_TRUE(Logged("! 15 Mar 12:30:45 FELM Unknown line 4 in FELM.CFG\r\n"));
  EXPECT_TRUE(Logged("! 15 Mar 12:30:45 FELM Unknown line 9 in FELM.CFG\r\n"));
  // The lines have no effect; the section still runs with what it has.
  EXPECT_TRUE(ListReplaced());
}

// An editor that saves FELM.CFG as UTF-8 with a byte-order mark: the mark
// is skipped, so the first line still counts, and the sysop is told once.
TEST_F(BatchProblemsTest, AByteOrderMarkIsSkippedWithAWarning) {
  t_.WriteFile("FELM.CFG", "\xEF\xBB\xBF" "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " +
                               AllfilesName() + "\r\nINCLUDE_FAREAS 1\r\n***\r\n" +
                               GoodSection());
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(t_.problems().lines(),
            std::vector<std::string>{t_.Path("FELM.CFG") +
                                     " begins with a UTF-8 byte-order mark (EF BB BF); it was "
                                     "skipped"});
  // COMPRESS_FILEBASE No on the first line took effect: the file base is
  // as it was.
  EXPECT_FALSE(Logged("Compressing"));
  EXPECT_TRUE(ListReplaced());
}

TEST_F(BatchProblemsTest, ASectionWithoutAnyAreaKeepsLastNightsList) {
  struct Case {
    const char* name;
    std::string selection;
  } cases[] = {
      {"no selection", ""},
      {"areas beyond the board", "INCLUDE_FAREAS 7-9\r\n"},
      {"security too high", "INCLUDE_FAREAS 1-2\r\nMINIMUM_SECURITY 100\r\n"},
      {"group form outside every group", "INCLUDE_FAREAS 1-2\r\nSORT_BY_GROUPS Yes\r\n"},
  };
  for (const Case& c : cases) {
    t_.problems() = {};
    t_.WriteFile("ra/SYSTEM.LOG", "");
    t_.WriteFile("FELM.CFG",
                 "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " + AllfilesName() + "\r\n" + c.selection);
    EXPECT_EQ(Run(), 1) << c.name;
    EXPECT_FALSE(ListReplaced()) << c.name;
    const std::string text = "No area selected, " + AllfilesName() + " not replaced";
    EXPECT_EQ(t_.problems().lines(), std::vector<std::string>{text}) << c.name;
    EXPECT_TRUE(Logged("! 15 Mar 12:30:45 FELM " + text + "\r\n")) << c.name;
    EXPECT_FALSE(Logged("Creating allfiles-list")) << c.name;
  }
}

// Permission denied or an I/O error on an area file is reported; a missing
// header file is an area without files, as always.
TEST_F(BatchProblemsTest, UnreadableAreaFilesAreReportedAndTheListStillWritten) {
  struct Case {
    const char* file;
    FsOperation operation;
    int code;
    const char* reason;
  } cases[] = {
      {"FDB1.HDR", FsOperation::kOpen, dos::kAccessDenied, "File access denied"},
      {"FDB1.TXT", FsOperation::kOpen, dos::kAccessDenied, "File access denied"},
      {"FDB1.TXT", FsOperation::kRead, dos::kReadFault, "Read fault"},
  };
  for (const Case& c : cases) {
    t_.problems() = {};
    t_.WriteFile("lists/ALLFILES.TXT", "last night's list");
    t_.WriteFile("FELM.CFG", GoodSection());
    t_.files().ClearFaults();
    FaultFilter filter;
    filter.operation = c.operation;
    filter.name_contains = c.file;
    t_.files().FailOperation(1, c.code, filter);
    EXPECT_EQ(Run(), 1) << c.file;
    std::string dir = std::string(c.file).find("HDR") != std::string::npos ? "HDR" : "TXT";
    std::string name = UpperCase(t_.Path("ra/fdb")) + "\\" + dir + "\\" + c.file;
    std::string host = t_.Path("ra/fdb/") + dir + "/" + c.file;
    EXPECT_EQ(t_.problems().lines(),
              std::vector<std::string>{"Cannot read " + name + " (" + host + ": " + c.reason + ")"})
        << c.file;
    EXPECT_TRUE(Logged("! 15 Mar 12:30:45 FELM Cannot read " + name + "\r\n")) << c.file;
    EXPECT_TRUE(ListReplaced()) << c.file;
  }
}

TEST_F(BatchProblemsTest, AMissingOrShortDescriptionFileIsReported) {
  t_.WriteFile("FELM.CFG", GoodSection());
  std::string text = t_.ReadFile("ra/fdb/TXT/FDB1.TXT");
  for (int round = 0; round < 2; ++round) {
    t_.problems() = {};
    if (round == 0) {
      ASSERT_EQ(unlink(t_.Path("ra/fdb/TXT/FDB1.TXT").c_str()), 0);
    } else {
      // Two entries whose second description starts beyond the file's end.
      EntrySpec first, second;
      first.file_name = "ONE.ZIP";
      first.description = "first";
      second.file_name = "TWO.ZIP";
      second.description = "second";
      ASSERT_TRUE(WriteArea(t_.Path("ra/fdb"), 1, {first, second}));
      std::string bytes = t_.ReadFile("ra/fdb/TXT/FDB1.TXT");
      t_.WriteFile("ra/fdb/TXT/FDB1.TXT", bytes.substr(0, 3));
    }
    EXPECT_EQ(Run(), 1) << round;
    ASSERT_EQ(t_.problems().lines().size(), 1u) << round;
    EXPECT_TRUE(t_.problems().lines()[0].starts_with(
        "Cannot read " + UpperCase(t_.Path("ra/fdb")) + "\\TXT\\FDB1.TXT (" +
        t_.Path("ra/fdb/TXT/FDB1.TXT: ")))
        << t_.problems().lines()[0];
    EXPECT_TRUE(Logged("FELM Cannot read ")) << round;
  }
}

TEST_F(BatchProblemsTest, ASecondRunLeavesEverythingAlone) {
  t_.WriteFile("FELM.CFG", GoodSection());
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(t_.posix_files().TakeRunLock(t_.Path("ra/FELM.RUN"), &held), 0);
  EXPECT_EQ(Run(), 12);
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(ListReplaced());
  EXPECT_TRUE(HasProblem("Another FELM run holds this board (" + t_.Path("ra/FELM.RUN") + ")"));
  held.reset();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(ListReplaced());
}

// A screen that delivers a signal when the run has got to a given text.
class SignallingScreen : public VirtualScreen {
 public:
  SignallingScreen(std::string trigger, int signal_number)
      : trigger_(std::move(trigger)), signal_number_(signal_number) {}
  void FastWrite(int column, int row, uint8_t attribute, std::string_view text) override {
    VirtualScreen::FastWrite(column, row, attribute, text);
    if (!sent_ && text.find(trigger_) != std::string_view::npos) {
      sent_ = true;
      raise(signal_number_);
    }
  }

 private:
  std::string trigger_;
  int signal_number_;
  bool sent_ = false;
};

TEST_F(BatchProblemsTest, ASignalRemovesTheUnfinishedListsAndEndsWith128PlusItsNumber) {
  InstallStopSignals();
  struct Case {
    const char* trigger;
    int signal_number;
    const char* name;
  } cases[] = {
      {"Using configurationfile", SIGTERM, "SIGTERM"},
      {"Reading area #", SIGINT, "SIGINT"},
      {"Creating NEWFILES-list", SIGHUP, "SIGHUP"},
  };
  for (const Case& c : cases) {
    InstallStopSignals();
    t_.WriteFile("ra/SYSTEM.LOG", "");
    t_.WriteFile("FELM.CFG", GoodSection() + "OUTPUT_NEWFILES " + t_.Path("lists/NEW.TXT") + "\r\n");
    SignallingScreen screen(c.trigger, c.signal_number);
    Host host = t_.host();
    host.screen = &screen;
    EXPECT_EQ(RunOn(host), 128 + c.signal_number) << c.name;
    EXPECT_FALSE(ListReplaced()) << c.name;
    EXPECT_FALSE(t_.Exists("lists/NEW.TXT")) << c.name;
    EXPECT_FALSE(t_.Exists("lists/.ALLFILES.TXT.4242.A.tmp")) << c.name;
    EXPECT_FALSE(t_.Exists("lists/.NEW.TXT.4242.N.tmp")) << c.name;
    EXPECT_TRUE(screen.cursor_visible()) << c.name;
    EXPECT_TRUE(Logged(std::string("FELM Ended by ") + c.name + "\r\n")) << c.name;
    EXPECT_TRUE(HasProblem(std::string("(") + c.name + ")")) << c.name;
    EXPECT_EQ(PendingStopSignal(), 0);
  }
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
}

TEST_F(BatchProblemsTest, StopsTellTheHostPathAndTheReason) {
  t_.SetEnv("RA", t_.Path("nowhere"));
  EXPECT_EQ(Run(), 3);
  EXPECT_EQ(t_.problems().lines(),
            (std::vector<std::string>{
                UpperCase(t_.Path("nowhere")) + "\\" +
                "CONFIG.RA not found! Did you set the environmentvariable RA to the correct "
                "directory? (" +
                t_.Path("") + "/NOWHERE/CONFIG.RA: Path not found)"}));
}

TEST_F(BatchProblemsTest, AMissingFilesRaIsReported) {
  t_.WriteFile("FELM.CFG", GoodSection());
  ASSERT_EQ(unlink(t_.Path("ra/FILES.RA").c_str()), 0);
  EXPECT_EQ(Run(), 6);
  EXPECT_FALSE(ListReplaced());
  EXPECT_TRUE(HasProblem(t_.Path("ra/FILES.RA") + ": File not found")) << Problems();
}

TEST_F(BatchProblemsTest, AMissingOutputDirectoryIsReported) {
  t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES " +
                               t_.Path("gone/ALLFILES.TXT") + "\r\nINCLUDE_FAREAS 1\r\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(t_.problems().lines(),
            std::vector<std::string>{"Path to allfiles-list or newfiles-list not found! (directory " +
                                     t_.Path("gone") + "/ does not exist, so " +
                                     t_.Path("gone/ALLFILES.TXT") + " is not written)"});
}

TEST_F(BatchProblemsTest, AListThatCannotBeWrittenIsReported) {
  t_.WriteFile("FELM.CFG", GoodSection());
  FaultFilter filter;
  filter.operation = FsOperation::kReplace;
  t_.files().FailOperation(1, dos::kAccessDenied, filter);
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(ListReplaced());
  // The list's name is its host path here: the text says it all.
  EXPECT_EQ(t_.problems().lines(),
            std::vector<std::string>{"Cannot write " + AllfilesName() +
                                     ": File access denied; the previous list stays in place"});
}

// A DOS name on a drive without FELM_DRIVE_X has no host path: the report
// names the drive and the variable to set, wherever the name comes from.
TEST_F(BatchProblemsTest, UnmappedDrivesAreNamed) {
  struct Case {
    const char* name;
    std::string ra;         // the RA variable; empty: the board's own
    std::string file_base;  // CONFIG.RA's file base; empty: the board's own
    std::string section;
    int exit_code;
    std::string line;
  } cases[] = {
      {"list directory", "", "",
       "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES D:\\LISTS\\ALLFILES.TXT\r\nINCLUDE_FAREAS 1\r\n",
       1,
       "Path to allfiles-list or newfiles-list not found! (directory D:\\LISTS\\: drive D: is not "
       "mapped (set FELM_DRIVE_D), so D:\\LISTS\\ALLFILES.TXT is not written)"},
      {"board", "C:\\RA", "", GoodSection(), 3,
       "C:\\RA\\CONFIG.RA not found! Did you set the environmentvariable RA to the correct "
       "directory? (C:\\RA\\CONFIG.RA: drive C: is not mapped (set FELM_DRIVE_C))"},
      {"file base", "", "E:\\FDB", "COMPRESS_FILEBASE Yes\r\nOUTPUT_ALLFILES " + AllfilesName() +
       "\r\nINCLUDE_FAREAS 1\r\n", 8,
       "Cannot find hdr dir, E:\\FDB\\HDR (drive E: is not mapped (set FELM_DRIVE_E))"},
      {"archiver", "", "", GoodSection() + "ARCHIVER D:\\BIN\\ZIP.EXE\r\n", 1,
       "Requested archiver D:\\BIN\\ZIP.EXE not found! Can't compress allfileslist! (looked for "
       "D:\\BIN\\ZIP.EXE: drive D: is not mapped (set FELM_DRIVE_D); PATH names no directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_.problems() = {};
    t_.SetEnv("RA", c.ra.empty() ? t_.Path("ra") : c.ra);
    t_.SetEnv("PATH", "");
    RaConfigSpec texts;
    texts.system_directory = t_.Path("ra");
    texts.file_base_path = c.file_base.empty() ? t_.Path("ra/fdb") : c.file_base;
    texts.system_log_path = t_.Path("ra/SYSTEM.LOG");
    ASSERT_TRUE(WriteConfigRa(t_.Path("ra/CONFIG.RA"), MakeRaConfig(texts)));
    t_.WriteFile("FELM.CFG", c.section);
    EXPECT_EQ(Run(), c.exit_code);
    EXPECT_EQ(t_.problems().lines(), std::vector<std::string>{c.line});
    // Only the archiver's case gets as far as writing the list.
    EXPECT_EQ(ListReplaced(), std::string(c.name) == "archiver");
  }
}

// The archive and move steps' warnings reach the standard error too.
TEST_F(BatchProblemsTest, ArchiveWarningsAreReported) {
  t_.WriteFile("FELM.CFG", GoodSection() + "ARCHIVER NOSUCHZIP.EXE -a\r\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(HasProblem("Requested archiver NOSUCHZIP.EXE -a not found! Can't compress allfileslist!"))
      << Problems();
}

TEST_F(BatchProblemsTest, ConfigFileFromTheCommandLine) {
  t_.WriteFile("etc/nightly.cfg", GoodSection());
  t_.environment().set_current_directory(t_.Path("bin"));
  RunOptions options;
  options.config_file = t_.Path("etc/nightly.cfg");
  EXPECT_EQ(Run(options), 0);
  EXPECT_TRUE(ListReplaced());
  EXPECT_TRUE(Logged("FELM Using CFG-file : " + t_.Path("etc/nightly.cfg") + "\r\n"));

  options.config_file = t_.Path("etc/missing.cfg");
  EXPECT_EQ(Run(options), 5);
  EXPECT_NE(t_.screen().console().find(t_.Path("etc/missing.cfg") + " not found!\n"),
            std::string::npos);
  EXPECT_TRUE(HasProblem(t_.Path("etc/missing.cfg") + ": File not found"));
}

// Host paths longer than the DOS limits are used whole: a cut would name
// another file.
TEST_F(BatchProblemsTest, LongHostPathsAreNotCut) {
  const std::string deep = "deep/" + std::string(70, 'd');
  t_.MakeDir(deep + "/bin");
  for (const char* file : {"CONFIG.RA", "FILES.RA"})
    t_.WriteFile(deep + "/" + file, t_.ReadFile(std::string("ra/") + file));
  t_.SetEnv("RA", t_.Path(deep));
  t_.environment().set_program_path(t_.Path(deep + "/bin/felm"));
  t_.environment().set_current_directory(t_.Path(deep + "/bin"));
  t_.WriteFile("FELM.CFG",
               "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES ALLFILES.TXT\r\nINCLUDE_FAREAS 1\r\n");
  RunOptions options;
  options.config_file = t_.Path("FELM.CFG");
  EXPECT_EQ(Run(options), 0) << Problems();
  EXPECT_NE(t_.ReadFile(deep + "/bin/ALLFILES.TXT").find("TOOL.ZIP"), std::string::npos);
}

// A read error in FELM.CFG must neither end the run as if the file were
// done (every later section skipped, exit 0) nor run the part of a section
// read so far.
TEST_F(BatchProblemsTest, AReadErrorInTheConfigurationFileStopsTheRun) {
  // Comment lines push the second section's end past the first 64 KB read.
  std::string padding;
  while (padding.size() < 70000) padding += "; a long note about the nightly lists\r\n";
  const struct {
    const char* when;
    int failing_read;
  } cases[] = {{"at the first read", 1}, {"inside a section", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    t_.WriteFile("lists/ALLFILES.TXT", "last night's list");
    t_.problems() = RecordingProblemReport();
    t_.WriteFile("FELM.CFG", GoodSection() + padding + "EXCLUDE_FAREAS 1\r\n***\r\n");
    FaultFilter filter;
    filter.operation = FsOperation::kRead;
    filter.name_contains = "FELM.CFG";
    t_.files().FailOperation(c.failing_read, dos::kReadFault, filter);
    EXPECT_EQ(Run(), 11);
    EXPECT_FALSE(ListReplaced());
    EXPECT_TRUE(HasProblem("Error (30), Read fault")) << Problems();
    t_.files().ClearFaults();
  }
}

}  // namespace
}  // namespace felm
