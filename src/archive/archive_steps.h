#ifndef FELM_ARCHIVE_ARCHIVE_STEPS_H_
#define FELM_ARCHIVE_ARCHIVE_STEPS_H_

#include <string>

#include "archive/archive_context.h"
#include "config/run_section.h"

namespace felm {

// What follows a section's list run: the allfiles list is packed when the
// section names an archiver, fdb_area_valid is set to whether a destination
// is known, the allfiles move step runs; then the newfiles list is packed
// when the section makes one and the archiver was found, and its move step
// runs. `destination` is the run's ListDestination.
void RunArchiveSteps(ArchiveContext& context, ArchiveState& state, RunSection& section,
                     std::string& destination);

}  // namespace felm

#endif  // FELM_ARCHIVE_ARCHIVE_STEPS_H_
