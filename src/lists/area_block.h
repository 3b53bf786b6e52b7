#ifndef FELM_LISTS_AREA_BLOCK_H_
#define FELM_LISTS_AREA_BLOCK_H_

#include <cstdint>
#include <string>

#include "lists/area_output.h"
#include "lists/description_reader.h"
#include "lists/entry_copy.h"
#include "lists/list_context.h"
#include "lists/new_entry_sink.h"
#include "lists/run_lists.h"
#include "radata/files_ra.h"

namespace felm {

// How an area block came to its end: whole, or cut short by a stop its
// events returned from, or given up (AreaEvents::GiveUpArea).
enum class AreaEnd { kWhole, kStopped, kGivenUp };

// Writes area `area` into the lists: its title box, its entries and its
// totals box; into the newfiles list only when it holds new files. An area
// whose header file holds no record leaves no trace. Adds the area's figures
// to the run totals. Opening the header file is the area's probe: an area
// whose header file is missing is skipped without a word, one whose header
// file exists but does not open is reported (ReportUnreadable). `out` and
// `reader` are working storage reused from area to area.
// REQUIRES: out.settings is set.
// Read failures on the area's files are not reported: the pending I/O error
// they leave is taken and dropped when the area is done, so that it cannot
// silence later text reads (the footer files). An area cut short leaves
// its pending code for the caller, who drops what it wrote of it.
AreaEnd WriteAreaBlock(ListRunContext& context, RunLists& lists, uint32_t area,
                       const std::string& area_name, AreaOutput& out, DescriptionReader& reader);

}  // namespace felm

#endif  // FELM_LISTS_AREA_BLOCK_H_
