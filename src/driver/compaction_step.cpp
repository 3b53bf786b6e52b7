/*
 * Shows a two-row heading while the file base is located and compacted, then switches the compress
 * setting off once both calls have returned.
 */
#include "driver/compaction_step.h"

#include "compaction/compact_file_base.h"
#include "radata/file_base_location.h"

namespace felm {

void RunCompactionStep(RunState& run) {
  Screen& screen = *run.host.screen;
  const std::string blanks(78, ' ');
  run.log.WriteLogLine('+', "FELM Compressing filebase");
  screen.FastWrite(1, 9, 7, "Compressing FDB-files. A moment please... ");
  screen.FastWrite(1, 11, 7, blanks);
  // Character C4 is a horizontal line in code page 437, so this draws a rule over columns 1 to 78.
  screen.FastWrite(1, 10, 7, std::string(78, '\xC4'));
  FileBaseLocation location = LocateFileBase(*run.host.files, *run.host.environment, run.io,
                                             run.stops);
  CompactionContext context{run.host.files, &run.io, &run.stops, &screen, &run.log};
  CompactFileBase(context, location.files_ra_path, location.file_base_directory);
  screen.FastWrite(1, 11, 7, blanks);
  screen.FastWrite(1, 10, 7, blanks);
  run.settings.compress_filebase = false;
}

}  // namespace felm
