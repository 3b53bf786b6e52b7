#ifndef FELM_RADATA_FILE_BASE_LOCATION_H_
#define FELM_RADATA_FILE_BASE_LOCATION_H_

#include <string>

#include "errors/stops.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/io_status.h"

namespace felm {

struct FileBaseLocation {
  std::string files_ra_path;
  std::string file_base_directory;
};

// Rereads CONFIG.RA (from RA, not upper-cased) before a compaction and
// yields where FILES.RA and the file database lie. Stops the program on a
// missing or malformed CONFIG.RA and after any failed file operation.
FileBaseLocation LocateFileBase(FileSystem& files, Environment& environment, IoStatus& io,
                                Stops& stops);

// Stops the program unless the file base's HDR, IDX and TXT directories and
// FILES.RA exist.
void CheckFileBase(FileSystem& files, const std::string& files_ra_path,
                   const std::string& file_base_directory, Stops& stops);

}  // namespace felm

#endif  // FELM_RADATA_FILE_BASE_LOCATION_H_
