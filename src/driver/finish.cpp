#include "driver/finish.h"

#include "support/file_helpers.h"
#include "support/text.h"

namespace felm {

void FinishRun(RunState& run) {
  // A host operation that failed for want of a resource and that nothing
  // reported yet (a log that did not open) still ends the run as the
  // failure it is.
  run.stops.StopOnResourceFailure();
  Screen& screen = *run.host.screen;
  int first_row = run.settings.output_allfiles.empty() ? 11 : 13;
  for (int row = first_row; row <= 23; ++row) screen.FastWrite(1, row, 7, std::string(79, ' '));
  screen.SetTextColour(15);
  run.log.WriteLogLine('+',
                       "FELM Free space on drive: " + NumberText(DiskFreeBytes(*run.host.files)));
  run.log.WriteLogLine('+', "FELM FELM Finished!");
  run.log.Close();
  screen.Beep(100, 3000, 1000);
  screen.FastWrite(1, first_row, 15, "FELM Finished!");
  screen.GotoXY(1, first_row + 7);
  screen.ShowCursor();
}

}  // namespace felm
