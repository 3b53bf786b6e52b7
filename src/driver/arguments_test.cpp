/*
 * Checks ParseArguments as a pure function, with no board or files set up. One test runs a table
 * of argument lists and compares the kind of invocation and, for a run, the resulting options; the
 * other pins the exact wording of several usage errors.
 */
#include "driver/arguments.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

TEST(ArgumentsTest, RunsPrintsOrRefuses) {
  struct Case {
    std::vector<std::string> arguments;
    Invocation expected;
    std::string config_file;
    bool quiet;
    // The defaults let rows that expect neither --check nor --files end after quiet.
    bool check = false;
    bool files = false;
  } cases[] = {
      {{}, Invocation::kRun, "", false},
      {{"--help"}, Invocation::kHelp, "", false},
      {{"-h"}, Invocation::kHelp, "", false},
      {{"--version"}, Invocation::kVersion, "", false},
      {{"-q"}, Invocation::kRun, "", true},
      {{"--quiet", "--config", "/etc/felm/FELM.CFG"}, Invocation::kRun, "/etc/felm/FELM.CFG",
       true},
      {{"--config=nightly.cfg"}, Invocation::kRun, "nightly.cfg", false},
      {{"--check", "-q", "--config", "x.cfg"}, Invocation::kRun, "x.cfg", true, true},
      {{"--files", "--check"}, Invocation::kRun, "", false, true, true},
      {{"--files"}, Invocation::kUsageError, "", false},
      {{"--check", "--help"}, Invocation::kUsageError, "", false},
      {{"--config"}, Invocation::kUsageError, "", false},
      {{"--config="}, Invocation::kUsageError, "", false},
      {{"--config", "a", "--config", "b"}, Invocation::kUsageError, "", false},
      {{"/X"}, Invocation::kUsageError, "", false},
      {{"--help", "--version"}, Invocation::kUsageError, "", false},
      {{"-q", "--help"}, Invocation::kUsageError, "", false},
      {{""}, Invocation::kUsageError, "", false},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed = ParseArguments(c.arguments);
    // Labels a failure with the row's first argument; the row without arguments has no element 0
    // to read.
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(parsed.invocation, c.expected) << shown;
    // Options carry meaning for a run alone, so the remaining columns of the other rows are
    // placeholders.
    if (c.expected != Invocation::kRun) continue;
    EXPECT_EQ(parsed.options.config_file, c.config_file) << shown;
    EXPECT_EQ(parsed.options.quiet, c.quiet) << shown;
    EXPECT_EQ(parsed.options.check, c.check) << shown;
    EXPECT_EQ(parsed.options.files, c.files) << shown;
  }
}

// The texts are compared whole, so rewording a message in ParseArguments means changing it here
// too.
TEST(ArgumentsTest, UsageErrorNamesTheOption) {
  EXPECT_EQ(ParseArguments({"--quite"}).problem, "unknown option --quite");
  EXPECT_EQ(ParseArguments({"-x"}).problem, "unknown option -x");
  // The -q after --files is read without complaint; the error comes from the check after the loop,
  // once no --check has turned up.
  EXPECT_EQ(ParseArguments({"--files", "-q"}).problem, "option --files needs --check");
  EXPECT_EQ(ParseArguments({"FELM.CFG"}).problem, "unexpected argument 'FELM.CFG'");
  EXPECT_EQ(ParseArguments({"--config"}).problem, "option --config needs a file name");
}

}  // namespace
}  // namespace felm
