#ifndef FELM_LISTS_LEFTOVER_LISTS_H_
#define FELM_LISTS_LEFTOVER_LISTS_H_

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace felm {

// The temporary files a run killed while it wrote its lists leaves behind.
// A list is written under a hidden name of its run and kind beside its own
// name (ListFile): ".<list>.<process id><kind>.tmp", or
// ".<list>.<process id><kind>-<n>.tmp" when that name was taken. The next
// run has another process id, so it would never take or remove them, and
// they would pile up night after night. The web site's hidden directory
// (WebSite) is named in the same way, with no kind: ".<site>.<process id>.tmp".
//
// Only the leftovers of runs that are over go, and those of this run's own
// process id (an earlier run that had it): another board's run may be
// writing a web copy of the same name right now.

// Whether the directory entry `entry` is such a temporary file of the list
// named `list` (its last component; compared ignoring case, as DOS names
// are) and of `kind` (".A", ".N", ".HA", ..., "" for the site), for any
// process id; *process_id receives it.
bool IsLeftoverListName(std::string_view entry, std::string_view list, std::string_view kind,
                        long* process_id = nullptr);

// Deletes the temporary files of `kind` of the list `target` (a DOS or host
// name) from its directory. Only plain files with names of the exact form
// above go, of processes that `processes` says have ended or of its own;
// every other entry, and one that cannot be deleted, is left alone.
// REQUIRES: the run holds the board's run lock, so that no other run on the
// board is writing them.
void RemoveLeftoverLists(FileSystem& files, Environment& processes, const std::string& target,
                         std::string_view kind);

// Removes the hidden directories that killed runs left beside the web site
// `target`: only directories (not links to one) named as above, of ended
// processes or of this one, that hold the file `marker` as the site writes
// it first (and removes last). Links inside are removed, never followed.
// REQUIRES: as RemoveLeftoverLists.
void RemoveLeftoverSites(FileSystem& files, Environment& processes, const std::string& target,
                         std::string_view marker);

}  // namespace felm

#endif  // FELM_LISTS_LEFTOVER_LISTS_H_
