#ifndef FELM_LIST_RUN_PIPELINED_PASS_H_
#define FELM_LIST_RUN_PIPELINED_PASS_H_

#include <vector>

#include "config/run_section.h"
#include "lists/area_block.h"
#include "lists/list_context.h"

namespace felm {

// How many worker threads the area pass uses: context.list_workers when set,
// else the budget's share beside the site's `site_threads`
// (ThreadBudget::PassWorkers), and none for a single area (the one-thread
// pass).
int ListWorkerCount(const ListRunContext& context, size_t areas, int site_threads);

// Writes the area blocks of `areas` as the one-thread pass does, with
// `workers` threads reading and formatting areas ahead of their turn. The
// calling thread takes the areas strictly in list order: it shows each
// area's progress line, reports its problems and acts on its stop exactly
// where the one-thread pass would, and checks for a stop signal before each
// area. A writer thread writes the text into the lists and their copies, so
// that formatting and the system's copies overlap. At most a fixed number
// of areas are in flight; an area whose text outgrows the budget is written
// in its turn straight into the lists, as the one-thread pass writes it.
// `skip_locks`: open the area files without the shared locks
// (DescriptionReader::SkipSharedLocks).
// Returns false, having written nothing, when the system gives no threads.
// REQUIRES: workers >= 1; context.files may be used from several threads
// (SerializedFileSystem); lists.allfiles (and lists.newfiles) have been
// told AreasToCome.
bool RunPipelinedAreas(ListRunContext& context, const RunSection& section, RunLists& lists,
                       const std::vector<ListedArea>& areas, int workers, bool skip_locks);

}  // namespace felm

#endif  // FELM_LIST_RUN_PIPELINED_PASS_H_
