#ifndef FELM_LISTS_LIST_NAMES_H_
#define FELM_LISTS_LIST_NAMES_H_

#include <string>

#include "lists/list_context.h"

namespace felm {

// Why no list may be written under `name`, or empty when one may. A list
// never replaces one of the board's own files (those in
// context.board_files, FILES.RA, any area's header, index or description
// file) nor a device, FIFO or socket, however the name reaches it: another
// case, another drive, a symbolic link.
std::string RefusedListName(ListRunContext& context, const std::string& name);

// True when the two names are one file on the host.
bool SameListFile(FileSystem& files, const std::string& first, const std::string& second);

}  // namespace felm

#endif  // FELM_LISTS_LIST_NAMES_H_
