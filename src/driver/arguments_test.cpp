#include "driver/arguments.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

TEST(ArgumentsTest, OnlyNoArgumentsRunsTheJob) {
  struct Case {
    std::vector<std::string> arguments;
    Invocation expected;
  } cases[] = {
      {{}, Invocation::kRun},
      {{"--help"}, Invocation::kHelp},
      {{"--version"}, Invocation::kVersion},
      {{"-h"}, Invocation::kUsageError},
      {{"/X"}, Invocation::kUsageError},
      {{"--help", "--version"}, Invocation::kUsageError},
      {{""}, Invocation::kUsageError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseArguments(c.arguments), c.expected)
        << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

}  // namespace
}  // namespace felm
