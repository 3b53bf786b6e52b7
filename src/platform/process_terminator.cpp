/*
 * Gives the screen back before the held problems are flushed, so they follow its output.
 */
#include "platform/process_terminator.h"

#include <cstdio>
#include <cstdlib>

namespace felm {

void ProcessTerminator::Exit(int exit_code) {
  if (screen_ != nullptr) screen_->Restore();
  if (problems_ != nullptr) problems_->Flush();
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace felm
