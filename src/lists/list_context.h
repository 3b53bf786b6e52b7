#ifndef FELM_LISTS_LIST_CONTEXT_H_
#define FELM_LISTS_LIST_CONTEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "config/run_section.h"
#include "errors/stops.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "platform/screen.h"
#include "platform/thread_budget.h"
#include "radata/config_ra.h"
#include "support/activity_log.h"

namespace felm {

// What the list writers need of the run. The run driver owns all of it.
struct ListRunContext {
  FileSystem* files = nullptr;
  Environment* environment = nullptr;  // which runs are over (leftover_lists.h)
  Clock* clock = nullptr;
  Screen* screen = nullptr;
  IoStatus* io = nullptr;
  Stops* stops = nullptr;
  ActivityLog* log = nullptr;
  const RaConfig* config = nullptr;
  std::string board_directory;      // "" or ending in a separator
  std::string file_base_directory;  // "" or ending in a separator
  // The board's files no list may replace, besides FILES.RA and the file
  // base: CONFIG.RA, FELM.CFG, the system log, the program itself.
  std::vector<std::string> board_files;
  // FELM.CFG as the run found it and the board's system log ("" for none):
  // no web site may hold their directories (site_places.h).
  std::string config_file_name;
  std::string system_log;
  // What the sections run so far write, for where a later section's web
  // site, lists and web copies may lie (site_places.h).
  struct SectionOutput {
    int section = 0;   // from 1, as FELM.CFG holds them
    std::string what;  // "allfiles list", "feed", "web site", ...
    std::string name;  // as the section names it
    bool site = false;
  };
  std::vector<SectionOutput> earlier_outputs;
  // The directory that receives the finished lists; lives for the whole run
  // and is never cleared.
  std::string list_destination;
  // Whether the last walk over FILES.RA met the section's FDB_AREA.
  bool fdb_area_found = false;
  // The DOS list viewer put in front of every list named ".EXE".
  std::string_view viewer_stub;
  // Makes this run's temporary names unique (the process id).
  std::string run_tag = "0";
  // The run's threads, decided once at its start; the area pass, the web
  // site, its search index and the removal of old sites take their shares
  // of it (thread_budget.h).
  ThreadBudget threads;
  // Worker threads of the area pass: -1 the budget's share, 0 the
  // one-thread pass.
  int list_workers = -1;
  // The most text one recording of the pipelined pass holds (0: the pass's
  // own budget); an area that takes more is written in its turn.
  size_t list_recording_budget = 0;
  // Set for the run's pass when its files take calls from several threads
  // by themselves, not through one lock: the web site then works on
  // threads of its own (a file system shared through one lock would only
  // make those threads wait, and the order of its calls the same from run
  // to run matters to the fault injection of the tests).
  bool files_thread_safe = false;
  // How much text the web site gathers before its threads take it (0: its
  // own size).
  size_t site_batch_bytes = 0;
  // This run holds the board's run lock, so that no other FELM run can be
  // compacting the file base while it reads it, or writing lists (the
  // temporary lists of killed runs may go, leftover_lists.h).
  bool run_lock_held = false;
};

}  // namespace felm

#endif  // FELM_LISTS_LIST_CONTEXT_H_
