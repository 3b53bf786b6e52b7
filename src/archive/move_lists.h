#ifndef FELM_ARCHIVE_MOVE_LISTS_H_
#define FELM_ARCHIVE_MOVE_LISTS_H_

#include <string>

#include "archive/archive_context.h"
#include "config/run_section.h"

namespace felm {

// Moves one file into `destination` (the directory of the FDB_AREA area,
// which loses one trailing separator here for good). A file already in
// place stays; a missing directory gets three "!" log lines instead. Leaves
// no pending I/O error.
void MoveOneFile(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                 std::string& destination, const std::string& name);

// The move steps after each list's archiving, when fdb_area_valid: the list
// unless the archiver took it into its archive, then the archive when the
// archiver made one. Both clear their screen rows afterwards.
void MoveAllfilesList(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                      std::string& destination);
void MoveNewfilesList(ArchiveContext& context, ArchiveState& state, const RunSection& section,
                      std::string& destination);

}  // namespace felm

#endif  // FELM_ARCHIVE_MOVE_LISTS_H_
