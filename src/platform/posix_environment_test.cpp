/*
 * Checks the environment class against the real process: a variable set and removed around the
 * lookups, and paths compared with what the system itself reports.
 */
#include "platform/posix_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace felm {
namespace {

TEST(PosixEnvironmentTest, NamesAreLookedUpInUpperCase) {
  setenv("FELM_TEST_VARIABLE", "C:\\RA", 1);
  PosixEnvironment environment;
  EXPECT_EQ(environment.Get("felm_test_variable"), "C:\\RA");
  EXPECT_EQ(environment.Get("FELM_TEST_VARIABLE"), "C:\\RA");
  // An unset variable must give nullopt, which differs from one set to an empty string.
  unsetenv("FELM_TEST_VARIABLE");
  EXPECT_EQ(environment.Get("FELM_TEST_VARIABLE"), std::nullopt);
}

TEST(PosixEnvironmentTest, ProgramPathAndCurrentDirectory) {
  PosixEnvironment environment;
  std::string program = environment.ProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.front(), '/');
  // The path names the running test binary, so it must be executable.
  EXPECT_EQ(access(program.c_str(), X_OK), 0);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(environment.CurrentDirectory(), cwd);
}

}  // namespace
}  // namespace felm
