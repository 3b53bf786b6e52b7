#include "driver/arguments.h"

#include "driver/run_state.h"

namespace felm {

Invocation ParseArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Invocation::kRun;
  if (arguments.size() == 1 && arguments[0] == "--help") return Invocation::kHelp;
  if (arguments.size() == 1 && arguments[0] == "--version") return Invocation::kVersion;
  return Invocation::kUsageError;
}

std::string UsageLine() { return "usage: felm [--help | --version]"; }

std::string VersionText() { return std::string("FELM ") + kVersionText + "\n"; }

std::string HelpText() {
  return UsageLine() +
         "\n"
         "\n"
         "Writes the allfiles and newfiles lists of a Remote Access 2.0x board.\n"
         "Run without arguments. The board directory comes from RA; FELM.CFG is\n"
         "looked for in the current directory, then on PATH. A drive letter X:\n"
         "in the board's paths maps to the host directory in FELM_DRIVE_X.\n"
         "\n"
         "Exit codes: 0 done, 1 finished with warnings, 2 usage error,\n"
         "3 and up: the run was stopped (see the README).\n";
}

}  // namespace felm
