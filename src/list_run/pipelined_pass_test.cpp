// The pipelined area pass against the one-thread pass on the same boards:
// the same lists and web copies, the same screen, the same log and the same
// exit, also when the pass stops in the middle.
#include "list_run/pipelined_pass.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "errors/exit_codes.h"
#include "platform/refusing_thread_starter.h"
#include "platform/stop_signals.h"
#include "platform/virtual_screen.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

struct PassResult {
  int exit_code = -1;  // -1: the run ended normally
  std::string console;
  std::string rows;  // the screen's rows as the run left them
  std::string log;
  std::map<std::string, std::string> files;  // every file but the log, by path
};

class PipelinedPassTest : public ListRunFixture {
 protected:
  PipelinedPassTest() {
    // The real host's files: the workers share them as a run does.
    context_.files = &host_.posix_files();
    section_.want_new_files = true;
    section_.output_newfiles = "NEWFILES.TXT";
    section_.new_files_cutoff = Date(2024, 1, 5);
    section_.html_allfiles = "ALLFILES.HTM";
    section_.html_newfiles = "NEWFILES.HTM";
    section_.feed_newfiles = "NEWFILES.XML";
    section_.html_site = "SITE";
    // The web site's threads get a batch every few entries.
    context_.site_batch_bytes = 200;
  }

  // Areas of every kind a board holds: empty slots, areas without a file
  // database, comments, new and old files, one area much larger than the
  // rest, a description file that is missing.
  void MixedBoard(int areas) {
    for (int a = 1; a <= areas; ++a) {
      std::vector<EntrySpec> entries;
      int count = a % 5 == 0 ? 0 : (a == 3 ? 120 : a % 7 + 1);
      for (int e = 0; e < count; ++e) {
        // Built piece by piece: GCC 12 warns wrongly on a chain of +.
        std::string name = "F";
        name += std::to_string(a);
        name += '_';
        name += std::to_string(e);
        name += ".ZIP";
        if (e % 4 == 3) {
          entries.push_back(Comment("A comment line of area " + std::to_string(a)));
        } else {
          entries.push_back(File(name, 1000 * e + a, "Description " + std::string(e % 50, 'x'),
                                 Date(2024, 1, e % 2 == 0 ? 10 : 2)));
        }
      }
      AddArea(a % 6 == 0 ? "" : "Area " + std::to_string(a), entries);
    }
    std::filesystem::remove(host_.Path("FDB/TXT/FDB4.TXT"));
  }

  PassResult RunPass(int workers) {
    context_.list_workers = workers;
    host_.WriteFile("ALLFILES.TXT", "last night's list");
    std::filesystem::remove(host_.Path("NEWFILES.TXT"));
    log_.Close();
    OpenLog();
    // A screen and stops of each run's own.
    VirtualScreen screen;
    Stops stops(&screen, &host_.terminator(), &log_);
    context_.screen = &screen;
    context_.stops = &stops;
    PassResult result;
    WriteBoard();
    RunSection section = section_;
    try {
      MakeLists(context_, section);
    } catch (const testing::ProgramExit& exit) {
      result.exit_code = exit.code;
    }
    context_.screen = &host_.screen();
    context_.stops = &stops_;
    result.console = screen.console();
    for (int row = 1; row <= 25; ++row) result.rows += screen.RowText(row) + "\n";
    result.log = LogText();
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(host_.Path(""))) {
      if (!entry.is_regular_file() || entry.path().filename() == "RA.LOG") continue;
      std::string name = fs::relative(entry.path(), host_.Path("")).string();
      result.files[name] = host_.ReadFile(name);
    }
    return result;
  }

  // Runs the one-thread pass and the pipelined pass with one to four
  // workers; each must leave exactly what the one-thread pass left.
  PassResult ExpectSameAsOneThread() {
    PassResult one = RunPass(0);
    for (int workers : {1, 3, 4}) {
      SCOPED_TRACE("workers: " + std::to_string(workers));
      PassResult piped = RunPass(workers);
      EXPECT_EQ(piped.exit_code, one.exit_code);
      EXPECT_EQ(piped.console, one.console);
      EXPECT_EQ(piped.rows, one.rows);
      EXPECT_EQ(piped.log, one.log);
      EXPECT_EQ(piped.files.size(), one.files.size());
      for (const auto& [name, bytes] : one.files) {
        auto found = piped.files.find(name);
        EXPECT_TRUE(found != piped.files.end() && found->second == bytes) << name << " differs";
      }
    }
    return one;
  }
};

TEST_F(PipelinedPassTest, WholeBoardGivesTheSameListsCopiesAndScreen) {
  MixedBoard(40);
  PassResult one = ExpectSameAsOneThread();
  EXPECT_EQ(one.exit_code, -1);
  EXPECT_NE(one.files["ALLFILES.TXT"], "last night's list");
  EXPECT_NE(one.files["NEWFILES.XML"].find("F3_2.ZIP"), std::string::npos);
  EXPECT_NE(one.files["SITE/area-3.html"].find("F3_2.ZIP"), std::string::npos);
  // The missing description file is reported and the pass goes on.
  EXPECT_NE(one.log.find("FELM Cannot read FDB\\TXT\\FDB4.TXT"), std::string::npos) << one.log;
  EXPECT_NE(one.rows.find("Reading area #  39 - Area 39"), std::string::npos) << one.rows;
}

// Threads refused anywhere, the site's lanes (started first), the writer or
// a worker: the run goes on with the threads it got, or on one thread, and
// leaves exactly what the one-thread pass leaves.
TEST_F(PipelinedPassTest, RefusedThreadsLeaveTheSameLists) {
  MixedBoard(25);
  PassResult one = RunPass(0);
  for (bool later_too : {true, false}) {
    for (int refused : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) {
      SCOPED_TRACE("refused start " + std::to_string(refused) + (later_too ? " and on" : ""));
      RefusingThreadStarter starter(refused, later_too);
      ThreadBudget budget = context_.threads;
      context_.threads = ThreadBudget(budget.threads(), &starter);
      PassResult piped = RunPass(3);
      context_.threads = budget;
      EXPECT_EQ(piped.exit_code, one.exit_code);
      EXPECT_EQ(piped.console, one.console);
      EXPECT_EQ(piped.rows, one.rows);
      EXPECT_EQ(piped.log, one.log);
      EXPECT_EQ(piped.files, one.files);
    }
  }
}

// Recordings far smaller than an area: the large areas are written in their
// turn straight into the lists, between recorded ones.
TEST_F(PipelinedPassTest, AreasLargerThanTheBudgetAreWrittenInTheirTurn) {
  MixedBoard(30);
  context_.list_recording_budget = 2048;
  ExpectSameAsOneThread();
}

// The stops in the middle of the pass: the progress of the areas before
// the stop only, the same texts and log lines, the previous lists kept and
// no temporary file left.
TEST_F(PipelinedPassTest, PointerRunningBackwardsStopsAtTheSameArea) {
  MixedBoard(30);
  AddArea("Unpacked", {File("A.ZIP", 1, "first"), File("B.ZIP", 2, "second")}, {}, false);
  MixedBoard(10);
  PassResult one = ExpectSameAsOneThread();
  EXPECT_EQ(one.exit_code, kExitFileBaseUnpacked);
  EXPECT_EQ(one.files["ALLFILES.TXT"], "last night's list");
  EXPECT_NE(one.rows.find("Reading area #  31 - Unpacked"), std::string::npos) << one.rows;
  EXPECT_EQ(one.files.count("NEWFILES.TXT"), 0u);
}

TEST_F(PipelinedPassTest, UnreadableAreaIsReportedInItsPlace) {
  MixedBoard(30);
  std::filesystem::remove(host_.Path("FDB/HDR/FDB13.HDR"));
  host_.MakeDir("FDB/HDR/FDB13.HDR");
  PassResult one = ExpectSameAsOneThread();
  EXPECT_EQ(one.exit_code, -1);
  EXPECT_NE(one.log.find("FELM Cannot read FDB\\HDR\\FDB13.HDR"), std::string::npos) << one.log;
}

TEST_F(PipelinedPassTest, AreaHeldByAnotherRunStopsAtTheSameArea) {
  MixedBoard(30);
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(host_.posix_files().OpenShared(host_.Path("FDB/TXT/FDB17.TXT"), OpenMode::kReadWrite,
                                           ShareMode::kDenyAll, &held),
            0);
  PassResult one = ExpectSameAsOneThread();
  EXPECT_EQ(one.exit_code, kExitIoFailure);
  EXPECT_NE(one.console.find("Error (32), Sharing violation\nFDB\\TXT\\FDB17.TXT\n"),
            std::string::npos)
      << one.console;
  EXPECT_EQ(one.files["ALLFILES.TXT"], "last night's list");
}

// With the run lock held the pass opens the area files without their
// shared locks: the same lists, and a lock left by another program (no
// FELM run can hold one meanwhile) is not waited for.
TEST_F(PipelinedPassTest, RunLockHeldSkipsTheSharedLocks) {
  MixedBoard(30);
  context_.run_lock_held = true;
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(host_.posix_files().OpenShared(host_.Path("FDB/TXT/FDB17.TXT"), OpenMode::kReadWrite,
                                           ShareMode::kDenyAll, &held),
            0);
  PassResult one = ExpectSameAsOneThread();
  EXPECT_EQ(one.exit_code, -1);
}

TEST_F(PipelinedPassTest, StopSignalEndsThePassAtAnAreaBoundary) {
  MixedBoard(20);
  // The handler takes one signal and is reset; each run needs it anew.
  auto run_signalled = [this](int workers) {
    InstallStopSignals();
    std::raise(SIGTERM);
    PassResult result = RunPass(workers);
    ClearPendingStopSignal();
    return result;
  };
  PassResult one = run_signalled(0);
  EXPECT_EQ(one.exit_code, 128 + SIGTERM);
  for (int workers : {1, 3}) {
    PassResult piped = run_signalled(workers);
    EXPECT_EQ(piped.exit_code, one.exit_code);
    EXPECT_EQ(piped.console, one.console);
    EXPECT_EQ(piped.log, one.log);
    EXPECT_EQ(piped.files, one.files);
  }
}

TEST(ListWorkerCountTest, NoThreadForOneAreaOrWhenTheRunSaysSo) {
  ListRunContext context;
  context.threads = ThreadBudget(8);
  EXPECT_EQ(ListWorkerCount(context, 1, 0), 0);
  EXPECT_EQ(ListWorkerCount(context, 100, 0), 4);
  EXPECT_EQ(ListWorkerCount(context, 100, 6), 2);
  context.list_workers = 0;
  EXPECT_EQ(ListWorkerCount(context, 100, 0), 0);
  context.list_workers = 3;
  EXPECT_EQ(ListWorkerCount(context, 100, 6), 3);
  // A budget of one: the one-thread pass.
  ListRunContext alone;
  EXPECT_EQ(ListWorkerCount(alone, 100, 0), 0);
}

}  // namespace
}  // namespace felm
