#ifndef FELM_LIST_RUN_AREA_PASS_H_
#define FELM_LIST_RUN_AREA_PASS_H_

#include <cstdint>
#include <vector>

#include "config/run_section.h"
#include "lists/area_block.h"
#include "lists/list_context.h"
#include "lists/listed_area.h"
#include "radata/files_ra.h"

namespace felm {

// Reads FILES.RA once (stopping the program when it is missing) and returns
// the areas to list, in list order:
// - plain form: every selected area with a name and a security within the
//   section's range, in area-number order;
// - group form (SORT_BY_GROUPS): of those, the areas that belong to a group
//   of the group range (1 to 30 when the section named none), ordered by the
//   lowest such group and within a group by area number. Their selection
//   flags are cleared; an area in no group of the range is not listed.
// This is the order of one pass per group over FILES.RA, taken from a single
// reading. Sets context.list_destination from the FDB_AREA record. Records
// after area 65535 can never be listed and are not read.
std::vector<ListedArea> SelectListedAreas(ListRunContext& context, RunSection& section);

// The lowest group of low..high that the area belongs to, or -1.
int32_t LowestGroupInRange(const FileAreaRecord& record, int32_t low, int32_t high);

// Whether the area's header file opens: false without a word when it does
// not exist; false and reported (ReportUnreadable) when it cannot be read.
bool AreaHeaderReadable(ListRunContext& context, uint32_t area);

// Writes the area block of every listed area whose header file exists:
// those of `preselected` when given (the caller has run SelectListedAreas),
// else of SelectListedAreas. A header file that exists but cannot be read
// is reported (ReportUnreadable); a missing one is skipped without a word.
void RunAreaPass(ListRunContext& context, RunSection& section, RunLists& lists,
                 const std::vector<ListedArea>* preselected = nullptr);

}  // namespace felm

#endif  // FELM_LIST_RUN_AREA_PASS_H_
