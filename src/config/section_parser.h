#ifndef FELM_CONFIG_SECTION_PARSER_H_
#define FELM_CONFIG_SECTION_PARSER_H_

#include <string>

#include "config/area_groups.h"
#include "config/run_section.h"
#include "platform/clock.h"
#include "platform/dos_file.h"

namespace felm {

// Reads one section of FELM.CFG, up to and including the line "***" or to
// the end of the file, into the settings. Writes no message and never stops
// the run: unknown lines are ignored, malformed values are empty, off or 0.
void ParseSection(TextFile& file, RunSection& section, Clock& clock, AreaGroupSource& groups);

// Applies one line to the settings; true when it matched a keyword.
bool ApplyConfigLine(std::string& buffer, RunSection& section, Clock& clock,
                     AreaGroupSource& groups);

}  // namespace felm

#endif  // FELM_CONFIG_SECTION_PARSER_H_
