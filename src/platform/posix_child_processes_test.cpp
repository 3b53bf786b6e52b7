#include "platform/posix_child_processes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_errors.h"
#include "platform/stop_signals.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class PosixChildProcessesTest : public ::testing::Test {
 protected:
  // Runs /bin/sh with the script; how it ended.
  ChildEnd Shell(const std::string& script, bool discard_output = false) {
    ChildCommand command;
    command.program = "/bin/sh";
    command.arguments = {"-c", script};
    command.working_directory = t_.Path("");
    command.discard_output = discard_output;
    int id = -1;
    EXPECT_EQ(children_.Spawn(command, &id), 0);
    return children_.Wait(id);
  }

  testing::TestHost t_;
  PosixChildProcesses children_;
};

TEST_F(PosixChildProcessesTest, ExitCodeAndSignalAreToldApart) {
  ChildEnd exited = Shell("exit 3");
  EXPECT_EQ(exited.kind, ChildEnd::Kind::kExited);
  EXPECT_EQ(exited.value, 3);
  ChildEnd killed = Shell("kill -TERM $$");
  EXPECT_EQ(killed.kind, ChildEnd::Kind::kKilled);
  EXPECT_EQ(killed.value, SIGTERM);
}

TEST_F(PosixChildProcessesTest, ProgramsThatCannotStart) {
  t_.WriteFile("notexec", "#!/bin/sh\n");
  chmod(t_.Path("notexec").c_str(), 0644);
  struct Case {
    std::string program;
    int code;
  };
  const Case cases[] = {{t_.Path("missing"), dos::kFileNotFound},
                        {t_.Path("notexec"), dos::kAccessDenied}};
  for (const Case& c : cases) {
    ChildCommand command;
    command.program = c.program;
    int id = 0;
    EXPECT_EQ(children_.Spawn(command, &id), c.code) << c.program;
  }
}

TEST_F(PosixChildProcessesTest, ArgumentsReachTheChildUntouched) {
  // Bytes a shell would act on are plain text to the child.
  ChildCommand command;
  command.program = "/bin/sh";
  command.arguments = {"-c", "printf '%s|' \"$@\" > args.txt", "sh", "a b", "$HOME", ">nul:", ";x"};
  command.working_directory = t_.Path("");
  int id = -1;
  ASSERT_EQ(children_.Spawn(command, &id), 0);
  children_.Wait(id);
  EXPECT_EQ(t_.ReadFile("args.txt"), "a b|$HOME|>nul:|;x|");
  EXPECT_FALSE(t_.Exists("nul:"));
}

TEST_F(PosixChildProcessesTest, StandardStreamsAndDirectory) {
  Shell("pwd > where.txt; read line; echo \"read:$?\" > stdin.txt; echo out", true);
  EXPECT_EQ(t_.ReadFile("where.txt"), t_.Path("") + "\n");
  EXPECT_EQ(t_.ReadFile("stdin.txt"), "read:1\n") << "standard input is /dev/null";
}

TEST_F(PosixChildProcessesTest, ChildGetsTheInterruptsBackAtTheirDefaults) {
  children_.IgnoreInterrupts();
  ChildEnd end = Shell("kill -INT $$; exit 0");
  children_.RestoreInterrupts();
  EXPECT_EQ(end.kind, ChildEnd::Kind::kKilled);
  EXPECT_EQ(end.value, SIGINT);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_IGN) << "ours are back after the child";
}

// A stop signal that reaches us while the child runs (Ctrl-C at the
// terminal, a kill of our process alone) is noted and passed on, so the
// child ends and the run can end too; one noted just before the start is
// passed on as soon as the child is there.
TEST_F(PosixChildProcessesTest, StopSignalsArePassedOnToTheChild) {
  struct Case {
    int signal_number;
    bool before_start;
  };
  const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    InstallStopSignals();
    ClearPendingStopSignal();
    children_.IgnoreInterrupts();
    if (c.before_start) raise(c.signal_number);
    ChildCommand command;
    command.program = "/bin/sh";
    command.arguments = {"-c", "exec sleep 30"};
    int id = -1;
    ASSERT_EQ(children_.Spawn(command, &id), 0);
    if (!c.before_start) raise(c.signal_number);
    ChildEnd end = children_.Wait(id);
    children_.RestoreInterrupts();
    EXPECT_EQ(end.kind, ChildEnd::Kind::kKilled);
    EXPECT_EQ(end.value, c.signal_number);
    EXPECT_EQ(PendingStopSignal(), c.signal_number) << "noted for the run to act on";
  }
  ClearPendingStopSignal();
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) signal(signal_number, SIG_DFL);
  // No child is named any more: a signal now is only noted.
  ChildEnd after = Shell("exit 0");
  EXPECT_EQ(after.kind, ChildEnd::Kind::kExited);
}

}  // namespace
}  // namespace felm
