#ifndef FELM_LISTS_COMMENT_ENTRY_H_
#define FELM_LISTS_COMMENT_ENTRY_H_

#include <string>
#include <string_view>

#include "lists/list_output.h"

namespace felm {

// Writes a comment entry (a header record without a file name) into the
// allfiles list: its description's used bytes broken at the last space once
// a line passes 79 characters, each broken line tidied like a description
// line. A run of more than 79 characters without a space is cut after 79, so
// that no text is dropped. The rest is written as it stands; an empty
// comment gives one empty line. 0x1A bytes are kept. `pending` is working
// storage kept from one call to the next.
void WriteCommentEntry(ListOutput& allfiles, std::string_view used, std::string& pending,
                       std::string& line);

}  // namespace felm

#endif  // FELM_LISTS_COMMENT_ENTRY_H_
