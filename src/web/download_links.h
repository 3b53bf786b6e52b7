#ifndef FELM_WEB_DOWNLOAD_LINKS_H_
#define FELM_WEB_DOWNLOAD_LINKS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/run_section.h"
#include "platform/file_system.h"
#include "platform/io_status.h"

namespace felm {

// Where callers download the files of the areas that lie under a
// directory the section maps to a URL (HTML_DOWNLOAD). Directories are
// compared as the board names them: each resolved to the host's spelling,
// then component by component without regard to case. Of several
// mappings that hold an area the one of the longest directory wins.
class DownloadLinks {
 public:
  DownloadLinks() = default;
  DownloadLinks(FileSystem* files, const std::vector<DownloadMapping>& mappings);

  // Takes area `number` when its directory `area_path` (DOS, as FILES.RA
  // has it) lies under a mapping.
  void AddArea(uint32_t number, const std::string& area_path);
  bool empty() const { return areas_.empty(); }

  // The URL of the file `file_name` (CP437) of area `number`: the mapping's
  // URL, then the rest of the area's path and the file's name as the host
  // spells them, each converted to UTF-8 and percent-encoded. "" for an
  // area outside every mapping.
  // REQUIRES: called on one thread at a time (it asks the host for the
  // file's spelling).
  std::string Link(uint32_t number, std::string_view file_name) const;

 private:
  struct Mapping {
    std::vector<std::string> components;  // the host path's, upper case
    std::string url;                      // without a trailing '/'
  };
  struct Place {
    std::string url;        // the mapping's URL and the rest of the path, with a trailing '/'
    std::string directory;  // the area's DOS path, with its separator
  };

  FileSystem* files_ = nullptr;
  std::vector<Mapping> mappings_;
  std::unordered_map<uint32_t, Place> areas_;
};

// The links of the section's mappings for the areas of FILES.RA.
DownloadLinks ReadDownloadLinks(FileSystem* files, IoStatus* io, const std::string& board_directory,
                                const std::vector<DownloadMapping>& mappings);

}  // namespace felm

#endif  // FELM_WEB_DOWNLOAD_LINKS_H_
