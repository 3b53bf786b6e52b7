#ifndef FELM_RADATA_FILES_RA_H_
#define FELM_RADATA_FILES_RA_H_

#include <array>
#include <cstdint>
#include <functional>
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

// Reads the FILES.RA of `board_directory` once more, for the steps that
// need the areas' paths (which the listing does not keep), handing each
// area's number (from 1) and record to `visit` until it returns false or
// the file ends. FILES.RA was read before the run: what cannot be read now
// only ends the reading, and the pending I/O error is taken.
void ForEachFileArea(FileSystem& files, IoStatus& io, const std::string& board_directory,
                     const std::function<bool(uint32_t, const FileAreaRecord&)>& visit);

}  // namespace felm

#endif  // FELM_RADATA_FILES_RA_H_
