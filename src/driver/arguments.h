#ifndef FELM_DRIVER_ARGUMENTS_H_
#define FELM_DRIVER_ARGUMENTS_H_

#include <string>
#include <vector>

namespace felm {

enum class Invocation { kRun, kHelp, kVersion, kUsageError };

// What the command line asks of a run.
struct RunOptions {
  // FELM.CFG to use instead of the search in the current directory and on
  // PATH; empty for the search.
  std::string config_file;
  // No progress screen on the standard output; stops and warnings still
  // go to the standard error.
  bool quiet = false;
  // Only tell what a run would do; write nothing (--check).
  bool check = false;
  // With check: also compare each listed area's directory with its
  // entries (--files).
  bool files = false;
};

// The outcome of reading the command line.
struct ParsedArguments {
  Invocation invocation = Invocation::kRun;
  RunOptions options;
  // For a usage error: what was wrong, naming the option.
  std::string problem;
};

// No argument runs the job; --config FILE and --quiet (-q) adjust it;
// --check turns it into a check that writes nothing, --files (with
// --check only) adds the comparison of the areas' files;
// --help (-h) and --version only print. Anything else is a usage error, so
// that a mistyped option never starts a run.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

std::string UsageLine();
std::string HelpText();
std::string VersionText();

}  // namespace felm

#endif  // FELM_DRIVER_ARGUMENTS_H_
