#ifndef FELM_DRIVER_FINISH_H_
#define FELM_DRIVER_FINISH_H_

#include "driver/run_state.h"

namespace felm {

// Clears the screen's work rows, writes the closing log lines, closes the
// log and shows "FELM Finished!".
void FinishRun(RunState& run);

}  // namespace felm

#endif  // FELM_DRIVER_FINISH_H_
