#ifndef FELM_COMPACTION_COMPACT_FILE_BASE_H_
#define FELM_COMPACTION_COMPACT_FILE_BASE_H_

#include <string>

#include "compaction/compaction_context.h"
#include "radata/files_ra.h"

namespace felm {

// Compacts the file database of every area of FILES.RA that has a name and
// is not marked by bit 3 of its attribute byte (AreaCompactor), showing
// "Area # <n> - <name>" on row 11 for each. First checks the file base
// (CheckFileBase) and completes a switch an earlier run left unfinished.
// Every failure stops the program; a run cut short at any point leaves each
// area with its old files or its new ones, and the next run finishes it.
void CompactFileBase(CompactionContext& context, const std::string& files_ra_path,
                     const std::string& file_base_directory);

// Whether the compaction takes an area of FILES.RA: it has a name and bit 3
// of its attribute byte is clear.
bool IsCompactedArea(const FileAreaRecord& area);

// The progress line of one area.
std::string AreaProgressText(uint32_t area, const std::string& name);

}  // namespace felm

#endif  // FELM_COMPACTION_COMPACT_FILE_BASE_H_
