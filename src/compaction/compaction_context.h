#ifndef FELM_COMPACTION_COMPACTION_CONTEXT_H_
#define FELM_COMPACTION_COMPACTION_CONTEXT_H_

#include "errors/stops.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "platform/screen.h"

namespace felm {

// What the compaction needs of the run. Every failed file operation stops
// the program through `stops`.
struct CompactionContext {
  FileSystem* files = nullptr;
  IoStatus* io = nullptr;
  Stops* stops = nullptr;
  Screen* screen = nullptr;

  void Check(const std::string& file_name) { stops->IoCheck(*io, file_name); }
};

}  // namespace felm

#endif  // FELM_COMPACTION_COMPACTION_CONTEXT_H_
