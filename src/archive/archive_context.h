#ifndef FELM_ARCHIVE_ARCHIVE_CONTEXT_H_
#define FELM_ARCHIVE_ARCHIVE_CONTEXT_H_

#include <string>
#include <vector>

#include "archive/swap_runner.h"
#include "config/list_kind.h"
#include "errors/stops.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "platform/screen.h"
#include "support/activity_log.h"

namespace felm {

// What the archive and move steps need of the run. The run driver owns it.
struct ArchiveContext {
  FileSystem* files = nullptr;
  IoStatus* io = nullptr;
  Screen* screen = nullptr;
  Clock* clock = nullptr;
  Environment* environment = nullptr;
  ActivityLog* log = nullptr;
  Stops* stops = nullptr;
  SwapRunner* runner = nullptr;
};

// Kept for the whole run; nothing of it is reset between sections.
struct ArchiveState {
  bool archiver_found = false;
  // Whether the last CompressList left an archive of its own making; an
  // archive that is not there, or is an old one, is not moved.
  bool archive_made = false;
  std::string extension;  // left as it was when the archiver's name holds no key
  int moving_row = 14;    // the screen row of the next "Moving" line
  // What was not packed or not moved, one text each, for the run's report;
  // any of them makes the run end with exit code 1.
  std::vector<std::string> warnings;
};

}  // namespace felm

#endif  // FELM_ARCHIVE_ARCHIVE_CONTEXT_H_
