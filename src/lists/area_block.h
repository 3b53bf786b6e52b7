#ifndef FELM_LISTS_AREA_BLOCK_H_
#define FELM_LISTS_AREA_BLOCK_H_

#include <cstdint>
#include <string>

#include "lists/area_output.h"
#include "lists/description_reader.h"
#include "lists/entry_copy.h"
#include "lists/list_context.h"
#include "lists/new_entry_sink.h"
#include "radata/files_ra.h"

namespace felm {

// The lists of one run and their run totals.
struct RunLists {
  ListOutput* allfiles = nullptr;
  ListOutput* newfiles = nullptr;  // null when the section wants no newfiles list
  ListTotals allfiles_totals;
  ListTotals newfiles_totals;
  NewEntrySink* feed = nullptr;  // takes every entry of the newfiles list
  EntryCopy* site = nullptr;     // takes every file entry of the allfiles list
  int site_threads = 0;          // the site's own threads, beside the pass's
};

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
// silence later text reads (the footer files).
void WriteAreaBlock(ListRunContext& context, RunLists& lists, uint32_t area,
                    const std::string& area_name, AreaOutput& out, DescriptionReader& reader);

}  // namespace felm

#endif  // FELM_LISTS_AREA_BLOCK_H_
