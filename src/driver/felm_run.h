#ifndef FELM_DRIVER_FELM_RUN_H_
#define FELM_DRIVER_FELM_RUN_H_

#include "driver/arguments.h"
#include "platform/host.h"

namespace felm {

// The whole job: start-up, every section of FELM.CFG, the finish. Returns
// the exit code (0, or 1 when the run finished with warnings); the stops end
// the program through the host's terminator.
int RunFelm(const Host& host, const RunOptions& options = {});

}  // namespace felm

#endif  // FELM_DRIVER_FELM_RUN_H_
