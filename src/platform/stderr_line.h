#ifndef FELM_PLATFORM_STDERR_LINE_H_
#define FELM_PLATFORM_STDERR_LINE_H_

#include <string_view>

namespace felm {

// Writes "felm: <text>" and a line end to standard error in one write, for
// the messages a nightly job must see even when the screen output goes
// nowhere.
void WriteStderrLine(std::string_view text);

}  // namespace felm

#endif  // FELM_PLATFORM_STDERR_LINE_H_
