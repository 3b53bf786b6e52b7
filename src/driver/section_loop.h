#ifndef FELM_DRIVER_SECTION_LOOP_H_
#define FELM_DRIVER_SECTION_LOOP_H_

#include "driver/run_state.h"

namespace felm {

// Works through FELM.CFG one section at a time until its end.
void RunSections(RunState& run);

// One section after it has been parsed.
void RunOneSection(RunState& run);

}  // namespace felm

#endif  // FELM_DRIVER_SECTION_LOOP_H_
