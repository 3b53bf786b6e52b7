/*
 * Carries one RunState through start-up, the sections and the finish, then turns its warnings into
 * the exit code.
 */
#include "driver/felm_run.h"

#include "driver/finish.h"
#include "driver/run_state.h"
#include "driver/section_loop.h"
#include "driver/startup.h"
#include "errors/exit_codes.h"

namespace felm {

int RunFelm(const Host& host, const RunOptions& options) {
  RunState run(host);
  run.options = options;
  StartUp(run);
  RunSections(run);
  run.config_file.Close();
  // Takes any leftover I/O error so that it does not linger into the finish.
  run.io.Take();
  FinishRun(run);
  return run.warnings || run.stops.warned() ? kExitWarnings : kExitOk;
}

}  // namespace felm
