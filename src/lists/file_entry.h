#ifndef FELM_LISTS_FILE_ENTRY_H_
#define FELM_LISTS_FILE_ENTRY_H_

#include <string>
#include <string_view>

#include "lists/area_output.h"
#include "radata/fdb.h"

namespace felm {

// The size column of an entry: the size in decimal, or for a size of 0 the
// first 7 characters of MISSING_TEXT, "<n/a>" when that is empty.
std::string SizeText(int32_t size, const std::string& missing_text);

// Writes the file entry of `record` with its description's used bytes into
// the area's lists and counts it. Unlisted and not available entries are
// neither written nor counted; an offline entry counts with size 0. A new
// file (dated after the cut-off, with a newfiles list open) also goes into
// the newfiles list, after the area's title box when it is the area's first.
void WriteFileEntry(AreaOutput& out, const FdbHeader& record, std::string_view used);

}  // namespace felm

#endif  // FELM_LISTS_FILE_ENTRY_H_
