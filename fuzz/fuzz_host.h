#ifndef FELM_FUZZ_FUZZ_HOST_H_
#define FELM_FUZZ_FUZZ_HOST_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminator.h"

namespace felm::fuzz {

// What the fuzz hosts throw where the program would end: a stop or a
// run-time error, unwound back to the target.
struct ProgramEnd {
  int code;
};

class ThrowingTerminator : public Terminator {
 public:
  [[noreturn]] void Exit(int exit_code) override { throw ProgramEnd{exit_code}; }
};

// Run-time errors (a range check) end the target's run instead of the
// fuzzing process.
void CatchRunTimeErrors();

// Reports a broken invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}
inline void Require(bool holds, const std::string& what) {
  if (!holds) Broken(what);
}

}  // namespace felm::fuzz

#endif  // FELM_FUZZ_FUZZ_HOST_H_
