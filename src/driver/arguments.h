#ifndef FELM_DRIVER_ARGUMENTS_H_
#define FELM_DRIVER_ARGUMENTS_H_

#include <string>
#include <vector>

namespace felm {

enum class Invocation { kRun, kHelp, kVersion, kUsageError };

// No argument runs the job; --help and --version only print. Anything else
// is a usage error, so that a mistyped option never starts a run.
Invocation ParseArguments(const std::vector<std::string>& arguments);

std::string UsageLine();
std::string HelpText();
std::string VersionText();

}  // namespace felm

#endif  // FELM_DRIVER_ARGUMENTS_H_
