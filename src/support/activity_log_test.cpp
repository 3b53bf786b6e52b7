/*
 * Runs the log on files and a clock set by the test, then compares the file's bytes or the pending
 * I/O code. The log works through the fixture's io_, so a code raised by the test and one raised
 * by a log write meet in the same place.
 */
#include "support/activity_log.h"

#include <gtest/gtest.h>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class ActivityLogTest : public ::testing::Test {
 protected:
  testing::TestHost t_;
  IoStatus io_;
};

TEST_F(ActivityLogTest, LoggingNeedsAnExistingLog) {
  for (std::string path : {std::string(), t_.Path("NONE.LOG")}) {
    ActivityLog log(&t_.files(), &io_, &t_.clock());
    log.Open(path);
    EXPECT_FALSE(log.on()) << path;
    log.WriteLogLine('+', "FELM x");
  }
  EXPECT_FALSE(t_.Exists("NONE.LOG"));
}

TEST_F(ActivityLogTest, TwoRunsAppendTwoBlocks) {
  t_.WriteFile("SYSTEM.LOG", "+ 14 Mar 08:00:00 MAILER up\r\n");
  t_.clock().Set({2024, 12, 5, 7, 8, 9, 0});
  for (int run = 0; run < 2; ++run) {
    ActivityLog log(&t_.files(), &io_, &t_.clock());
    log.Open(t_.Path("SYSTEM.LOG"));
    ASSERT_TRUE(log.on());
    log.WriteLogLine('!', "FELM Free space on drive: -1");
    log.Close();
  }
  // Open starts each block with a bare CR LF, and the line already in the log stays in front.
  EXPECT_EQ(t_.ReadFile("SYSTEM.LOG"),
            "+ 14 Mar 08:00:00 MAILER up\r\n"
            "\r\n! 05 Dec 07:08:09 FELM Free space on drive: -1\r\n"
            "\r\n! 05 Dec 07:08:09 FELM Free space on drive: -1\r\n");
}

TEST_F(ActivityLogTest, AFailedLogWriteLeavesOtherErrorsAlone) {
  t_.WriteFile("SYSTEM.LOG", "");
  ActivityLog log(&t_.files(), &io_, &t_.clock());
  log.Open(t_.Path("SYSTEM.LOG"));
  io_.Fail(dos::kFileNotFound);
  t_.files().FailOperation(1, dos::kDiskWriteError);
  log.WriteLogLine('+', "FELM lost");
  // WriteRaw takes the earlier code before writing and puts it back after dropping its own.
  EXPECT_EQ(io_.pending(), dos::kFileNotFound);
}

}  // namespace
}  // namespace felm
