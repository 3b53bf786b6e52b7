#ifndef FELM_LISTS_LIST_HEAD_H_
#define FELM_LISTS_LIST_HEAD_H_

#include <string>

#include "lists/list_context.h"
#include "lists/list_output.h"
#include "platform/clock.h"

namespace felm {

// "This list was created on DD-Mon-YY at HH:MM:SS", with four spaces in
// front, centred in 73 columns.
std::string CreatedLine(const LocalDateTime& now);

// The head of a list: an empty line, the CreatedLine, an empty line and,
// with `site_info`, the board's name, location and sysop and an empty line.
// Reads the clock for this list alone and hands the date to the log.
void WriteListHead(ListRunContext& context, ListOutput& list, bool site_info);

// Copies a header or footer file line by line into the list (lines up to
// 255 characters). A name that is empty or does not open adds nothing;
// read failures are not reported and leave no pending code behind.
void CopyTextFile(ListRunContext& context, const std::string& name, ListOutput& list);

}  // namespace felm

#endif  // FELM_LISTS_LIST_HEAD_H_
