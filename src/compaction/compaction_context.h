#ifndef FELM_COMPACTION_COMPACTION_CONTEXT_H_
#define FELM_COMPACTION_COMPACTION_CONTEXT_H_

#include "errors/stops.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "platform/screen.h"
#include "support/activity_log.h"

namespace felm {

// What the compaction needs of the run. Every failed file operation stops
// the program through `stops`.
struct CompactionContext {
  FileSystem* files = nullptr;
  IoStatus* io = nullptr;
  Stops* stops = nullptr;
  Screen* screen = nullptr;
  ActivityLog* log = nullptr;  // null: no log lines

  void Check(const std::string& file_name) { stops->IoCheck(*io, file_name); }
  // A problem the run goes on after: on the screen, the problem report and
  // a "!" line of the log, and the run ends with the warnings code.
  void Warn(const std::string& text) {
    screen->WriteLine(text);
    stops->Warning(text);
    if (log != nullptr) log->WriteLogLine('!', "FELM " + text);
  }
};

}  // namespace felm

#endif  // FELM_COMPACTION_COMPACTION_CONTEXT_H_
