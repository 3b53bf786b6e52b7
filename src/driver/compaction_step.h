#ifndef FELM_DRIVER_COMPACTION_STEP_H_
#define FELM_DRIVER_COMPACTION_STEP_H_

#include "driver/run_state.h"

namespace felm {

// Compacts the file base before a section's lists: the heading on rows 9
// and 10, LocateFileBase, CompactFileBase, the rows cleared again, and
// COMPRESS_FILEBASE off for the sections after.
void RunCompactionStep(RunState& run);

}  // namespace felm

#endif  // FELM_DRIVER_COMPACTION_STEP_H_
