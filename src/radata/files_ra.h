#ifndef FELM_RADATA_FILES_RA_H_
#define FELM_RADATA_FILES_RA_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "radata/layout.h"

namespace felm {

// One FILES.RA record as the program reads it. The area number is the
// record's 1-based position in the file.
struct FileAreaRecord {
  std::string name;  // empty: an empty slot
  uint8_t attribute = 0;
  std::string path;
  uint16_t group = 0;
  uint16_t security = 0;
  std::array<uint16_t, layout::files_ra::kAltGroupCount> alt_groups{};

  // The area group or one of the alternate groups equals g.
  bool BelongsToGroup(uint16_t g) const;
};

FileAreaRecord DecodeFileArea(const uint8_t* record);
// Writes the fields the program knows into a 168-byte record.
void EncodeFileArea(const FileAreaRecord& area, uint8_t* record);

// Reads every record of FILES.RA once, in area order, from a file already
// opened for reading. A short last record is not an area.
// Returns false at the end of the file.
bool ReadFileArea(DosFile& file, FileAreaRecord* area);

// The path of FILES.RA in the board directory ("" or ending in a separator).
std::string FilesRaPath(const std::string& board_directory);

}  // namespace felm

#endif  // FELM_RADATA_FILES_RA_H_
