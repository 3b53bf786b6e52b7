/*
 * Checks how the stops end the program: what each writes to the screen and the log, and which exit
 * code it gives. A simulated host stands in for the machine, and its terminator throws
 * ProgramExit, so the Stop helper can catch the end of the program and return its code. Resource
 * failures go through a note kept outside the fixture, which a stop has to take before the next
 * case begins.
 */
#include "errors/stops.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/dos_errors.h"
#include "platform/resource_failure.h"
#include "testing/test_host.h"

namespace felm {
namespace {

using testing::ProgramExit;

// The member order matters: log_ takes pointers into t_ and io_, and stops_ takes one to log_, so
// each must be declared after what it points to.
class StopsTest : public ::testing::Test {
 protected:
  // Runs a stop; its exit code.
  template <typename F>
  int Stop(F&& stop) {
    try {
      stop();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    // ADD_FAILURE does not leave the function, so a value must still be returned; -1 only fills
    // that place.
    ADD_FAILURE() << "the stop returned";
    return -1;
  }

  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  Stops stops_{&t_.screen(), &t_.terminator(), &log_};
};

// The first message is 14 + 14 + 6 + 1 characters and 11 blanks, 46 in all; the 9 further blanks
// make up the 55 cells compared on the row. The cursor must be visible again once the program has
// ended.
TEST_F(StopsTest, FilesRaMissingWritesFromRowNine) {
  EXPECT_EQ(Stop([&] { stops_.FilesRaMissing("C:\\RA\\"); }), kExitFilesRaMissing);
  EXPECT_EQ(t_.screen().Row(9).substr(0, 55),
            "C:\\RA\\FILES.RA not found in C:\\RA\\!           " + std::string(9, ' '));
  EXPECT_EQ(t_.screen().console(),
            "C:\\RA\\FILES.RA not found in C:\\RA\\!           \n"
            "So I can't run FELM." + std::string(41, ' ') + "\n");
  EXPECT_TRUE(t_.screen().cursor_visible());
}

// Too many open files, or no memory for the host's part of an open, says
// nothing about the file: the stop or warning that would take it for a
// missing or unreadable one is the I/O failure stop instead.
TEST_F(StopsTest, AResourceFailureIsNeverAMissingOrUnreadableFile) {
  const std::function<void()> stops[] = {
      [&] { stops_.ConfigFileMissing("FELM.CFG"); },
      [&] { stops_.ConfigRaWrongVersion(); },
      [&] { stops_.FilesRaMissing("C:\\RA\\"); },
      [&] { stops_.Warning("Cannot read C:\\RA\\FDB\\HDR\\FDB1.HDR"); },
      [&] { stops_.StopOnResourceFailure(); },
  };
  for (int code : {dos::kTooManyOpenFiles, dos::kInsufficientMemory}) {
    // The console keeps growing over the cases, so only the text after `before` belongs to this
    // one. A line break, "Error (", one digit and ")" make the 10 characters compared. The failure
    // is noted anew each time because the stop takes the note.
    for (const auto& stop : stops) {
      const size_t before = t_.screen().console().size();
      NoteResourceFailure(code, "/srv/bbs/ra/CONFIG.RA");
      EXPECT_EQ(Stop(stop), kExitIoFailure);
      EXPECT_EQ(t_.screen().console().substr(before, 10), "\nError (" + std::to_string(code) + ")")
          << t_.screen().console();
      EXPECT_FALSE(NotedResourceFailure());
    }
  }
  // Without one, nothing happens.
  stops_.StopOnResourceFailure();
}

TEST_F(StopsTest, IoFailureNamesTheCodeAndTheFile) {
  struct Case {
    int code;
    std::string file;
    std::string console;
  } cases[] = {
      {dos::kFileNotFound, "C:\\RA\\FDB\\HDR\\FDB1.HDR",
       "\nError (2), File not found\nC:\\RA\\FDB\\HDR\\FDB1.HDR\n"},
      {dos::kDiskWriteError, "", "\nError (101), Disk write error (Disk full?)\n"},
  };
  for (const Case& c : cases) {
    // A fresh host per case lets the whole console be compared. An empty file name must leave out
    // the file line, and the stop must have taken the pending error from io.
    testing::TestHost host;
    Stops stops(&host.screen(), &host.terminator(), &log_);
    IoStatus io;
    io.Fail(c.code);
    EXPECT_EQ(Stop([&] { stops.IoCheck(io, c.file); }), kExitIoFailure);
    EXPECT_EQ(host.screen().console(), c.console);
    EXPECT_TRUE(io.ok());
  }
}

TEST_F(StopsTest, IoCheckPassesWithoutPendingError) {
  stops_.IoCheck(io_, "X");
  EXPECT_EQ(t_.screen().console(), "");
}

// The flag is set by the time the exit is caught, so the cleanup cannot be left until after the
// terminator.
TEST_F(StopsTest, DiskFullRunsTheCleanupFirst) {
  bool cleaned = false;
  stops_.SetCleanup([&] { cleaned = true; });
  EXPECT_EQ(Stop([&] { stops_.DiskFull(); }), kExitDiskFull);
  EXPECT_TRUE(cleaned);
  EXPECT_EQ(t_.screen().console(), "\nThe disk is almost full (less than 32 KB free). Exiting!\n");
  EXPECT_EQ(t_.screen().beeps(), 1);
}

// The old log text must survive, followed by a blank line and both error lines.
TEST_F(StopsTest, ConfigFileMissingLogsAndClosesTheLog) {
  t_.WriteFile("SYSTEM.LOG", "old\r\n");
  log_.Open(t_.Path("SYSTEM.LOG"));
  EXPECT_EQ(Stop([&] { stops_.ConfigFileMissing("FELM.CFG"); }), kExitConfigFileMissing);
  EXPECT_EQ(t_.ReadFile("SYSTEM.LOG"),
            "old\r\n\r\n"
            "! 15 Mar 12:30:45 FELM Configfile FELM.CFG not found!\r\n"
            "! 15 Mar 12:30:45 FELM Finished with errors!\r\n");
  EXPECT_EQ(t_.screen().console_colours().back().first, 12);
}

}  // namespace
}  // namespace felm
