/*
 * Turns the argument list into one ParsedArguments value and supplies the usage, help and version
 * texts. ParseArguments first settles a lone help or version option, then walks the list from left
 * to right, filling in options until the first problem, and last checks the rule that ties two
 * options together. Nothing is printed and no file is opened here, so the caller has to look at
 * the invocation before it uses the options.
 */
#include "driver/arguments.h"

#include "driver/run_state.h"

namespace felm {
namespace {

// Starts from a fresh result, so options read before the problem are dropped: after "-q --bogus"
// the caller sees quiet as false.
ParsedArguments UsageError(std::string problem) {
  ParsedArguments parsed;
  parsed.invocation = Invocation::kUsageError;
  parsed.problem = std::move(problem);
  return parsed;
}

// --help and --version stand alone; the run options may be combined.
bool PrintsOnly(const std::string& argument, Invocation* invocation) {
  // The target is written on a match only; ParseArguments relies on this to keep kRun when a
  // single argument is something else.
  if (argument == "--help" || argument == "-h") *invocation = Invocation::kHelp;
  else if (argument == "--version") *invocation = Invocation::kVersion;
  else return false;
  return true;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  if (arguments.size() == 1 && PrintsOnly(arguments[0], &parsed.invocation)) return parsed;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the kind of a printing option found among others; just the true or false answer counts
    // there.
    Invocation ignored;
    if (argument == "--quiet" || argument == "-q") {
      parsed.options.quiet = true;
    } else if (argument == "--check") {
      parsed.options.check = true;
    } else if (argument == "--files") {
      parsed.options.files = true;
    } else if (argument == "--config" || argument.rfind("--config=", 0) == 0) {
      std::string value;
      if (argument == "--config") {
        // Must come before the ++i below, which would otherwise index past the end. The next
        // argument is taken as the name whatever it looks like, even with a leading dash.
        if (i + 1 == arguments.size()) return UsageError("option --config needs a file name");
        value = arguments[++i];
      } else {
        // 9 is the length of "--config=", so "--config=nightly.cfg" gives "nightly.cfg". A bare
        // "--config=" gives an empty string, refused next.
        value = argument.substr(9);
      }
      if (value.empty()) return UsageError("option --config needs a file name");
      // An empty config_file can stand for "not given yet" because empty values were refused just
      // above.
      if (!parsed.options.config_file.empty())
        return UsageError("option --config given more than once");
      parsed.options.config_file = value;
    } else if (PrintsOnly(argument, &ignored)) {
      return UsageError("option " + argument + " stands alone");
    } else if (!argument.empty() && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else {
      return UsageError("unexpected argument '" + argument + "'");
    }
  }
  // Waits for the end of the loop so that the order is free: "--files --check" is accepted like
  // "--check --files".
  if (parsed.options.files && !parsed.options.check)
    return UsageError("option --files needs --check");
  return parsed;
}

std::string UsageLine() {
  return "usage: felm [--check [--files]] [--quiet | -q] [--config FILE] | --help | -h | --version";
}

std::string VersionText() { return std::string("FELM ") + kVersionText + "\n"; }

std::string HelpText() {
  return UsageLine() +
         "\n"
         "\n"
         "Writes the allfiles and newfiles lists of a Remote Access 2.0x board.\n"
         "The board directory comes from RA; FELM.CFG is looked for in the\n"
         "current directory, then on PATH. A drive letter X: in the board's\n"
         "paths maps to the host directory in FELM_DRIVE_X.\n"
         "\n"
         "  --config FILE  use FILE instead of looking for FELM.CFG\n"
         "  --check        write nothing: show what a run would write, pack, move\n"
         "                 and compact, and every problem it would meet; the exit\n"
         "                 code is the one the run would end with\n"
         "  --files        with --check: also compare each listed area's directory\n"
         "                 with its entries: files missing or of another size, and\n"
         "                 files no entry names; exit code 1 when any is found\n"
         "  --quiet, -q    no progress on the standard output; problems still\n"
         "                 go to the standard error\n"
         "  --help, -h     show this text\n"
         "  --version      show the version\n"
         "\n"
         "Every stop and warning is also written to the standard error.\n"
         "Exit codes: 0 done, 1 finished with warnings, 2 usage error,\n"
         "3 to 12: the run was stopped (12: another run holds the board),\n"
         "128 + n: ended by signal n (see felm(1)).\n";
}

}  // namespace felm
