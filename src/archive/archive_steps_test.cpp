/*
 * Runs a section's pack and move steps on a test host, where a callback stands in for the archiver
 * process. A typical test adjusts section_, destination_ or a fault, calls Run, and then compares
 * the files in LISTS and AREA with the warnings, the log and the screen. Tests that need screen
 * row 13 call CompressList alone, since the move steps would clear it. The steps write back into
 * section_, state_ and destination_, so a test with several cases has to set again what an earlier
 * case changed.
 */
#include "archive/archive_steps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "archive/compress_list.h"
#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

namespace fs = std::filesystem;

// A section that writes LISTS\ALLFILES.TXT (and LISTS\NEWFILES.TXT), packs
// it with the arj found on PATH and moves the results into AREA. The
// recorded child plays the archiver: it makes the archive and, with the
// move command, takes the list away.
class ArchiveStepsTest : public ::testing::Test {
 protected:
  ArchiveStepsTest() {
    t_.WriteFile("BIN/arj", "#!/bin/sh\n");
    t_.MakeDir("AREA");
    t_.WriteFile("SYSTEM.LOG", "");
    WriteLists();
    // A relative PATH entry: the random name of the test's directory could
    // hold an archiver key, and keys count anywhere in the archiver's name.
    t_.SetEnv("PATH", "/no/such/dir:BIN");
    log_.Open("SYSTEM.LOG");
    context_.files = &t_.files();
    context_.io = &io_;
    context_.screen = &t_.screen();
    context_.clock = &t_.clock();
    context_.environment = &t_.environment();
    context_.log = &log_;
    context_.stops = &stops_;
    context_.runner = &runner_;
    section_.output_allfiles = "LISTS\\ALLFILES.TXT";
    section_.archiver = "arj";
    // The area number comes back in the text about a missing destination directory.
    section_.fdb_area = 12;
    // This is the default child; a test that needs another outcome replaces the callback before it
    // calls Run.
    t_.children().set_on_run([this](const ChildCommand& command) { PlayArchiver(command); });
  }

  // A move takes the lists out of LISTS, so tests that run the steps more than once call this
  // again before the next run.
  void WriteLists() {
    t_.WriteFile("LISTS/ALLFILES.TXT", "all\r\n");
    t_.WriteFile("LISTS/NEWFILES.TXT", "new\r\n");
  }

  // Relies on the argument order of ArchiverRequest: command words, archive, list. The list is a
  // bare name and must be joined to the working directory, while the archive is already a host
  // path. The "archive" is a plain copy of the list, which is why tests expect to read "all" from
  // ALLFILES.ARJ.
  void PlayArchiver(const ChildCommand& command) {
    const auto& args = command.arguments;
    fs::path list = fs::path(command.working_directory) / args.back();
    std::filesystem::copy_file(list, args[args.size() - 2],
                               fs::copy_options::overwrite_existing);
    // Only the move word takes the list away; with "a" it stays for the move step.
    if (args.front() == "m") fs::remove(list);
  }

  // The runner gets the same io_ and stops_ objects as context_, so the steps and the runner share
  // one I/O status and one way of stopping.
  SwapRunner::Services RunnerServices() {
    SwapRunner::Services services;
    services.files = &t_.files();
    services.io = &io_;
    services.environment = &t_.environment();
    services.children = &t_.children();
    services.messages = &t_.standard_error();
    services.stops = &stops_;
    return services;
  }

  void Run() { RunArchiveSteps(context_, state_, section_, destination_); }

  std::string Log() { return t_.ReadFile("SYSTEM.LOG"); }

  // Members are built in this order, and later ones take the addresses of earlier ones: log_ needs
  // t_ and io_, stops_ needs log_, and runner_ needs all of these and memory_. Keep the order when
  // adding a member.
  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  Stops stops_{&t_.screen(), &t_.terminator(), &log_};
  std::array<uint8_t, 6331> memory_{};
  SwapRunner runner_{RunnerServices(), memory_};
  ArchiveContext context_;
  ArchiveState state_;
  RunSection section_;
  // The steps take this by reference and change it: after a run that moves files it reads AREA,
  // without the backslash.
  std::string destination_ = "AREA\\";
};

TEST_F(ArchiveStepsTest, ArchiverFoundOnPathRunsWithoutAShell) {
  Run();
  // The name found replaces the one configured: the first PATH entry does not hold arj, the second
  // does, and BIN is joined to it with a backslash.
  EXPECT_EQ(section_.archiver, "BIN\\arj");
  ASSERT_EQ(t_.children().started().size(), 1u);
  const ChildCommand& command = t_.children().started()[0].command;
  EXPECT_EQ(command.program, t_.Path("BIN/arj"));
  EXPECT_EQ(command.arguments,
            (std::vector<std::string>{"a", t_.Path("LISTS/ALLFILES.ARJ"), "ALLFILES.TXT"}));
  // The child runs beside the list, so the bare ALLFILES.TXT in its arguments resolves there and
  // is stored without a directory.
  EXPECT_EQ(command.working_directory, t_.Path("LISTS"));
  EXPECT_TRUE(command.discard_output);
  EXPECT_TRUE(state_.archiver_found);
  EXPECT_TRUE(state_.warnings.empty());
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.ARJ"), "all\r\n");
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "all\r\n") << "the add method moves the list too";
  // The list goes first and its archive second.
  EXPECT_EQ(t_.screen().console(),
            "Moving   : LISTS\\ALLFILES.TXT to AREA\n"
            "Moving   : LISTS\\ALLFILES.ARJ to AREA\n");
  EXPECT_EQ(destination_, "AREA");
  EXPECT_TRUE(t_.screen().restored()) << "the terminal is handed over to the child";
}

TEST_F(ArchiveStepsTest, CreatingLineAndMovingRows) {
  // Seen before the move steps clear rows 12 and down.
  std::vector<std::string> creating;
  // The "Creating" line is on the screen before the child starts, so the callback is the place to
  // catch it. The lambda holds references to locals, which is fine as the child runs only inside
  // Run below.
  t_.children().set_on_run([&](const ChildCommand& command) {
    creating.push_back(t_.screen().Row(12));
    PlayArchiver(command);
  });
  section_.archive_method_move = true;
  // The newfiles list is packed without a second search: it uses the archiver name and the
  // archiver_found flag that the allfiles step left.
  section_.want_new_files = true;
  section_.output_newfiles = "LISTS\\NEWFILES.TXT";
  Run();
  // Each move step starts at row 14 again.
  EXPECT_EQ(t_.screen().console(),
            "Moving   : LISTS\\ALLFILES.ARJ to AREA\n"
            "Moving   : LISTS\\NEWFILES.ARJ to AREA\n");
  ASSERT_EQ(creating.size(), 2u);
  // Row returns the full 80 columns: "Creating : " is 11 characters and LISTS\ALLFILES.ARJ is 18,
  // which leaves 51 blanks.
  EXPECT_EQ(creating[0], "Creating : LISTS\\ALLFILES.ARJ" + std::string(51, ' '));
  EXPECT_EQ(creating[1], "Creating : LISTS\\NEWFILES.ARJ" + std::string(51, ' '));
  for (int row = 12; row <= 23; ++row) EXPECT_EQ(t_.screen().RowText(row), "") << row;
}

TEST_F(ArchiveStepsTest, WhichFilesMove) {
  struct Case {
    const char* name;
    bool move_method;
    bool archiver_there;
    bool list_in_area;
    bool archive_in_area;
  };
  // Without an archiver the list itself must reach AREA even with the move method, because nothing
  // has packed it.
  const Case cases[] = {
      {"add", false, true, true, true},
      {"move", true, true, false, true},
      {"archiver missing, add", false, false, true, false},
      {"archiver missing, move", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh AREA keeps files moved in an earlier case from passing as results of this one.
    fs::remove_all(t_.Path("AREA"));
    t_.MakeDir("AREA");
    WriteLists();
    // The file is not written back, so the cases without an archiver have to stay at the end of
    // the table.
    if (!c.archiver_there) fs::remove(t_.Path("BIN/arj"));
    // An earlier run has replaced the name with BIN\arj, so it is set anew for each case.
    section_.archiver = c.archiver_there ? "arj" : "nothere";
    section_.archive_method_move = c.move_method;
    state_ = ArchiveState{};
    Run();
    EXPECT_EQ(t_.Exists("AREA/ALLFILES.TXT"), c.list_in_area);
    EXPECT_EQ(t_.Exists("AREA/ALLFILES.ARJ"), c.archive_in_area);
    // Whatever the method, neither the list nor the archive is left behind in LISTS.
    EXPECT_FALSE(t_.Exists("LISTS/ALLFILES.TXT"));
    EXPECT_FALSE(t_.Exists("LISTS/ALLFILES.ARJ"));
    EXPECT_EQ(state_.warnings.empty(), c.archiver_there);
  }
}

TEST_F(ArchiveStepsTest, ArchiverNotFound) {
  section_.archiver = "PKZIP.EXE";
  Run();
  // CompressList returns as soon as the search fails, before any child request is built.
  EXPECT_TRUE(t_.children().started().empty());
  EXPECT_FALSE(state_.archiver_found);
  EXPECT_FALSE(state_.warnings.empty());
  EXPECT_EQ(t_.screen().beeps(), 1);
  // The warning stays on row 13 while its second passes; the move step's
  // clearing comes after.
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "all\r\n");
  // The section's name is replaced only by a name that was found, so the warning can show what the
  // configuration asked for.
  EXPECT_EQ(section_.archiver, "PKZIP.EXE");
}

TEST_F(ArchiveStepsTest, NotFoundWarningText) {
  section_.archiver = "PKZIP.EXE";
  section_.fdb_area_valid = false;
  destination_ = "";
  // Called without the move steps, which would clear row 13 before it can be read.
  CompressList(context_, state_, section_, ListKind::kAllfiles);
  const std::string text = "Requested archiver PKZIP.EXE not found! Can't compress allfileslist!";
  EXPECT_EQ(t_.screen().RowText(13), text);
  // The report says where it looked, with host paths, in one line.
  EXPECT_EQ(state_.warnings,
            std::vector<std::string>{text + " (looked for " + t_.Path("PKZIP.EXE") +
                                     " and in the PATH directories /no/such/dir, " +
                                     t_.Path("BIN") + ")"});
}

TEST_F(ArchiveStepsTest, MissingDestinationIsLoggedAndAWarning) {
  destination_ = "GONE\\";
  // The archiver has removed the list by the time of the move, so the archive is the one file the
  // warning is about.
  section_.archive_method_move = true;
  Run();
  EXPECT_EQ(state_.warnings, std::vector<std::string>{
                                 "Directory GONE for FDB-area 12 does not exist: cannot move "
                                 "LISTS\\ALLFILES.ARJ (" + t_.Path("GONE") + ")"});
  // Packing went well and only the move failed, so the archive must remain where it was made.
  EXPECT_TRUE(t_.Exists("LISTS/ALLFILES.ARJ"));
  EXPECT_EQ(t_.screen().console(), "");
  // The log splits the message over three lines, while the run's report gets it as one line with
  // the host path at the end.
  const std::string log = Log();
  EXPECT_NE(log.find("! 15 Mar 12:30:45 FELM  Directory GONE\r\n"
                     "! 15 Mar 12:30:45 FELM  for FDB-area 12 does not exist.\r\n"
                     "! 15 Mar 12:30:45 FELM  Cannot move LISTS\\ALLFILES.ARJ\r\n"),
            std::string::npos)
      << log;
}

TEST_F(ArchiveStepsTest, FileAlreadyInPlaceStays) {
  // With no archiver the packing step is skipped, which leaves the move step alone under test.
  section_.archiver = "";
  t_.WriteFile("AREA/ALLFILES.TXT", "in place\r\n");
  section_.output_allfiles = "AREA\\ALLFILES.TXT";
  Run();
  EXPECT_EQ(t_.screen().console(), "");
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "in place\r\n");
  // Another spelling of the same file moves onto itself and stays too.
  section_.output_allfiles = "area/allfiles.txt";
  Run();
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "in place\r\n");
  EXPECT_TRUE(state_.warnings.empty());
}

// An empty destination does not stop the packing: the archive is made, and then both files stay in
// LISTS.
TEST_F(ArchiveStepsTest, NoDestinationMovesNothing) {
  destination_ = "";
  Run();
  EXPECT_TRUE(t_.Exists("LISTS/ALLFILES.ARJ"));
  EXPECT_TRUE(t_.Exists("LISTS/ALLFILES.TXT"));
  EXPECT_FALSE(section_.fdb_area_valid);
}

TEST_F(ArchiveStepsTest, SectionWithoutArchiverMovesItsListAfterOneWithIt) {
  section_.archive_method_move = true;
  Run();
  // The first run's archiver took the list, so the second run needs a new one.
  WriteLists();
  // archiver_found is still true from the first run and the method is still move. RunArchiveSteps
  // has to clear the flag for a section without an archiver, or this list would be held back as if
  // it were packed.
  section_.archiver = "";
  Run();
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "all\r\n");
  EXPECT_FALSE(t_.Exists("LISTS/ALLFILES.TXT"));
}

TEST_F(ArchiveStepsTest, ArchiverThatCannotRunIsAWarning) {
  struct Case {
    const char* name;
    int start_code;
    ChildEnd end;
    int swap_file_open_code;
    const char* comspec;
    const char* message;
    // The host side the problem report adds: relative to the test's
    // directory, "" for the directory itself.
    const char* host;
  };
  // RunFailure separates these by the runner's result, then by last_end. A failed swap write is
  // recognised by a child that was not started and has code 0; a failed start carries its error
  // code there and is reported with that error's text.
  const Case cases[] = {
      {"cannot start", dos::kAccessDenied, {}, 0, "", "Cannot run BIN\\arj: File access denied",
       "BIN/arj"},
      {"killed", 0, {ChildEnd::Kind::kKilled, 9}, 0, "", "BIN\\arj was ended by signal 9",
       "BIN/arj"},
      {"no swap file", 0, {}, dos::kAccessDenied, "",
       "Cannot run BIN\\arj: cannot create FELM.SWP in the current directory nor in TMP", ""},
      {"swap file unwritable", 0, {}, 0, "",
       "Cannot run BIN\\arj: the swap file FELM.SWP cannot be written", ""},
      // The archiver is started through COMSPEC: its program is the one
      // that could not run.
      {"COMSPEC missing", dos::kFileNotFound, {}, 0, "DOS\\COMMAND.COM",
       "Cannot run the COMSPEC program DOS\\COMMAND.COM for BIN\\arj: File not found",
       "DOS/COMMAND.COM"},
  };
  // A temporary directory that is not there either.
  t_.SetEnv("TMPDIR", "TMP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = ArchiveState{};
    WriteLists();
    t_.SetEnv("COMSPEC", c.comspec);
    t_.children().set_start_code(c.start_code);
    t_.children().set_end(c.end);
    // No archive is made in these cases, yet the expected text is the run failure: ArchiverOutcome
    // is consulted only when RunFailure has nothing to say.
    t_.children().set_on_run(nullptr);
    // Faults set for one case must not reach the next.
    t_.files().ClearFaults();
    // A swap file that cannot be opened and one that cannot be written give different messages, so
    // the fault is placed on the open in one case and on the write in the other.
    if (c.swap_file_open_code != 0) {
      t_.files().FailOperation(1, c.swap_file_open_code, {FsOperation::kOpen, "FELM.SWP"});
    } else if (std::string(c.name) == "swap file unwritable") {
      t_.files().FailOperation(1, dos::kDiskWriteError, {FsOperation::kWrite, "FELM.SWP"});
    }
    section_.archiver = "arj";
    destination_ = "";
    CompressList(context_, state_, section_, ListKind::kAllfiles);
    // Swap file problems concern the current directory, so the report names that directory instead
    // of a program.
    std::string host = *c.host == '\0' ? t_.environment().CurrentDirectory() : t_.Path(c.host);
    EXPECT_EQ(state_.warnings, std::vector<std::string>{std::string(c.message) + " (" + host + ")"});
    // The row holds 80 columns. The longest message here, the one about FELM.SWP and TMP, has 78
    // characters and still fits whole.
    EXPECT_EQ(t_.screen().RowText(13), std::string(c.message).substr(0, 80));
    EXPECT_NE(Log().find(c.message), std::string::npos);
  }
}

TEST_F(ArchiveStepsTest, FileThatCannotBeMovedIsAWarning) {
  // Nothing is packed, so the list is the only file the injected fault can hit.
  section_.archiver = "";
  t_.files().FailOperation(1, dos::kAccessDenied, {FsOperation::kReplace, std::string()});
  Run();
  // A failed move must leave the source in place, or the list would be lost.
  EXPECT_TRUE(t_.Exists("LISTS/ALLFILES.TXT"));
  EXPECT_EQ(state_.warnings,
            std::vector<std::string>{"Cannot move LISTS\\ALLFILES.TXT to AREA: File access denied (" +
                                     t_.Path("LISTS/ALLFILES.TXT") + " to " + t_.Path("AREA") +
                                     ")"});
  EXPECT_NE(Log().find("FELM  Cannot move LISTS\\ALLFILES.TXT"), std::string::npos);
}

// What the archiver left decides, after it has ended: its exit status when
// it ran directly, and whether it wrote the archive. Last week's archive
// in LISTS and in AREA must survive a failed night.
TEST_F(ArchiveStepsTest, ArchiverOutcomeIsJudgedAfterTheChild) {
  struct Case {
    const char* name;
    bool comspec;
    bool move_method;
    bool old_archive;  // last week's archive stands in LISTS
    bool writes_archive;
    int status;
    const char* warning;  // with %A for the archive's host path; "" for none
    bool archive_moved;
    bool list_moved;
  };
  // A non-zero status with a written archive still moves the archive, but with a warning. Through
  // COMSPEC the status belongs to the interpreter, so status 1 with an archive gives no warning,
  // and status 0 without one does.
  const Case cases[] = {
      {"exit 4, no archive", false, false, false, false, 4,
       "BIN\\arj ended with exit status 4 and made no archive %A", false, true},
      {"exit 0, no archive, move method", false, true, false, false, 0,
       "BIN\\arj ended with exit status 0 and made no archive %A; "
       "LISTS\\ALLFILES.TXT stays unpacked where it is",
       false, false},
      {"exit 0, last week's archive untouched", false, false, true, false, 0,
       "BIN\\arj ended with exit status 0 and did not write the archive %A", false, true},
      {"exit 3, archive written", false, false, false, true, 3,
       "BIN\\arj ended with exit status 3; %A may be incomplete", true, true},
      {"good run over last week's archive", false, true, true, true, 0, "", true, false},
      {"interpreter fails, archive written", true, false, false, true, 1, "", true, true},
      {"interpreter succeeds, no archive", true, true, false, false, 0,
       "BIN\\arj (run by COMMAND.SH) made no archive %A; "
       "LISTS\\ALLFILES.TXT stays unpacked where it is",
       false, false},
  };
  const std::string host_archive = t_.Path("LISTS/ALLFILES.ARJ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(t_.Path("AREA"));
    t_.WriteFile("AREA/ALLFILES.ARJ", "last week");
    WriteLists();
    fs::remove(host_archive);
    if (c.old_archive) {
      t_.WriteFile("LISTS/ALLFILES.ARJ", "last week");
      // Setting the time back a week makes a rewritten archive differ in modification time.
      // ArchiveWritten compares device, inode, size and time, so an archive left untouched
      // compares equal and counts as not written.
      fs::last_write_time(host_archive, fs::last_write_time(host_archive) - std::chrono::hours(24 * 7));
    }
    if (c.comspec) t_.WriteFile("COMMAND.SH", "#!/bin/sh\n");
    t_.SetEnv("COMSPEC", c.comspec ? "COMMAND.SH" : "");
    t_.children().set_end({ChildEnd::Kind::kExited, c.status});
    t_.children().set_on_run([&](const ChildCommand&) {
      if (c.writes_archive) t_.WriteFile("LISTS/ALLFILES.ARJ", "packed");
      // Like a real move command, this takes the list only when it has written the archive.
      if (c.writes_archive && c.move_method) fs::remove(t_.Path("LISTS/ALLFILES.TXT"));
    });
    section_.archiver = "arj";
    section_.archive_method_move = c.move_method;
    state_ = ArchiveState{};
    // The console text grows over all cases, so only the part added by this run is searched for
    // "Moving" lines.
    const size_t console_before = t_.screen().console().size();
    Run();
    const std::string console = t_.screen().console().substr(console_before);
    std::string warning = c.warning;
    // The host path is known only at run time, so the table holds a placeholder for it.
    if (size_t at = warning.find("%A"); at != std::string::npos)
      warning.replace(at, 2, host_archive);
    EXPECT_EQ(state_.warnings,
              warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{warning});
    if (!warning.empty()) {
      EXPECT_NE(Log().find("! 15 Mar 12:30:45 FELM " + warning), std::string::npos);
    }
    // "last week" here means that the older archive in AREA was not overwritten by a run that made
    // none.
    EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.ARJ"), c.archive_moved ? "packed" : "last week");
    EXPECT_EQ(console.find("ALLFILES.ARJ to AREA") != std::string::npos,
              c.archive_moved)
        << "no Moving line for an archive that is not there";
    EXPECT_EQ(t_.Exists("AREA/ALLFILES.TXT"), c.list_moved);
    // When neither file was moved, the list in LISTS is the only copy of this run's work and must
    // still exist.
    if (!c.list_moved && !c.archive_moved) {
      EXPECT_TRUE(t_.Exists("LISTS/ALLFILES.TXT"));
    }
  }
}

// A FIFO at the archive's name would block the archiver for ever.
TEST_F(ArchiveStepsTest, ArchiveNameThatIsNoPlainFileIsRefused) {
  // The kind of file is checked before the child is requested, so the test ends at once instead of
  // hanging on the FIFO.
  ASSERT_EQ(mkfifo(t_.Path("LISTS/ALLFILES.ARJ").c_str(), 0600), 0);
  Run();
  EXPECT_TRUE(t_.children().started().empty());
  EXPECT_EQ(state_.warnings, std::vector<std::string>{
                                 "Cannot create LISTS\\ALLFILES.ARJ: it is a device, FIFO or socket"});
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "all\r\n") << "the list itself still moves";
}

TEST_F(ArchiveStepsTest, LowDiskStopsBeforeTheArchiver) {
  t_.files().SetFreeBytes(32768);
  // CompressList checks the free space before it looks for the archiver. DiskFull ends the
  // program, which the test host turns into an exception, so no later step runs.
  EXPECT_THROW(Run(), testing::ProgramExit);
  EXPECT_TRUE(t_.children().started().empty());
}

}  // namespace
}  // namespace felm
