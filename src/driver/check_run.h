#ifndef FELM_DRIVER_CHECK_RUN_H_
#define FELM_DRIVER_CHECK_RUN_H_

#include "driver/arguments.h"
#include "driver/check_report.h"
#include "platform/host.h"

namespace felm {

// The configuration check (--check): reads CONFIG.RA, FILES.RA, FELM.CFG
// and the file base as a run would and tells, section by section, what the
// run would write, pack, move and compact, with every problem the run would
// tell. It writes nothing at all: every file operation goes through a
// ReadOnlyFileSystem, and one that would write is refused and reported as
// a bug. The report goes to `sink` line by line; problems also to the
// host's problem report.
// Returns the exit code a run would end with (0 or 1); a stop ends the
// program with its own code, as in a run.
int CheckFelm(const Host& host, const RunOptions& options, const CheckReport::LineSink& sink);

}  // namespace felm

#endif  // FELM_DRIVER_CHECK_RUN_H_
