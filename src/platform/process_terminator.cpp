#include "platform/process_terminator.h"

#include <cstdio>
#include <cstdlib>

namespace felm {

void ProcessTerminator::Exit(int exit_code) {
  if (screen_ != nullptr) screen_->Restore();
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace felm
