#ifndef FELM_PLATFORM_HOST_H_
#define FELM_PLATFORM_HOST_H_

#include "platform/child_processes.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/error_output.h"
#include "platform/file_system.h"
#include "platform/problem_report.h"
#include "platform/screen.h"
#include "platform/terminator.h"
#include "platform/thread_budget.h"

namespace felm {

// The host services of one run. Users take the narrowest member they need.
struct Host {
  FileSystem* files = nullptr;
  Environment* environment = nullptr;
  Clock* clock = nullptr;
  Screen* screen = nullptr;
  Terminator* terminator = nullptr;
  ProblemReport* problems = nullptr;  // the standard error; may be null
  ChildProcesses* children = nullptr;
  ErrorOutput* standard_error = nullptr;
  ThreadBudget threads;  // decided once, at the start (thread_budget.h)
};

}  // namespace felm

#endif  // FELM_PLATFORM_HOST_H_
