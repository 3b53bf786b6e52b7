#include "platform/posix_child_processes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_errors.h"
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

}  // namespace
}  // namespace felm
