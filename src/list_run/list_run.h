#ifndef FELM_LIST_RUN_LIST_RUN_H_
#define FELM_LIST_RUN_LIST_RUN_H_

#include <vector>

#include "config/run_section.h"
#include "list_run/area_pass.h"
#include "lists/list_context.h"

namespace felm {

struct ListRunOutcome {
  // False when a list could not be written completely; the previous list
  // then stays in place and the run ends with warnings.
  bool allfiles_published = true;
  bool newfiles_published = true;
  // False when a web copy of a list could not be written or was refused.
  bool web_copies_published = true;
};

// Writes the section's allfiles list and, when wanted, its newfiles list in
// one pass over the board's file areas. Stops the program on a missing
// FILES.RA, too little disk space and an unpacked file base.
// With `preselected`, the areas come from the caller's SelectListedAreas
// instead of a reading of FILES.RA of its own.
ListRunOutcome MakeLists(ListRunContext& context, RunSection& section,
                         const std::vector<ListedArea>* preselected = nullptr);

}  // namespace felm

#endif  // FELM_LIST_RUN_LIST_RUN_H_
