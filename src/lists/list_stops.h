#ifndef FELM_LISTS_LIST_STOPS_H_
#define FELM_LISTS_LIST_STOPS_H_

#include <string>
#include <string_view>

#include "lists/list_context.h"
#include "lists/list_file.h"

// The two stops with texts of the list writers' own. Both end the program
// through Stops::End, whose cleanup removes the unfinished lists.
namespace felm {

// Too little free space when the lists have just been created.
[[noreturn]] void StopNoSpaceForLists(ListRunContext& context, ListFile& allfiles);

// A description pointer that is negative or runs backwards: the file base
// is not packed. `text_path` names the area's description file.
[[noreturn]] void StopFileBaseUnpacked(ListRunContext& context, const std::string& text_path);

// An area file that exists but cannot be read, or a description file that
// is missing or ends before the header's pointers need: the list is still
// written with what could be read, and the problem is reported (the problem
// report with the host path and `reason`, the "!" log line
// "FELM Cannot read <name>"); the run ends with the warnings code.
void ReportUnreadable(ListRunContext& context, const std::string& name, std::string_view reason);

}  // namespace felm

#endif  // FELM_LISTS_LIST_STOPS_H_
