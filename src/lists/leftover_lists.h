#ifndef FELM_LISTS_LEFTOVER_LISTS_H_
#define FELM_LISTS_LEFTOVER_LISTS_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace felm {

// The temporary files a run killed while it wrote its lists leaves behind.
// A list is written under a hidden name of its run and kind beside its own
// name (ListFile): ".<list>.<process id><kind>.tmp", or
// ".<list>.<process id><kind>-<n>.tmp" when that name was taken. The next
// run has another process id, so it would never take or remove them, and
// they would pile up night after night.

// Whether the directory entry `entry` is such a temporary file of the list
// named `list` (its last component; compared ignoring case, as DOS names
// are) and of `kind` (".A", ".N", ".HA", ...), for any process id.
bool IsLeftoverListName(std::string_view entry, std::string_view list, std::string_view kind);

// Deletes the temporary files of `kind` of the list `target` (a DOS or host
// name) from its directory. Only names of the exact form above go; every
// other entry, and one that cannot be deleted, is left alone.
// REQUIRES: the run holds the board's run lock, so that no other run on the
// board is writing them.
void RemoveLeftoverLists(FileSystem& files, const std::string& target, std::string_view kind);

}  // namespace felm

#endif  // FELM_LISTS_LEFTOVER_LISTS_H_
