#ifndef FELM_CONFIG_RUN_SECTION_H_
#define FELM_CONFIG_RUN_SECTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/area_selection.h"
#include "support/dates.h"

namespace felm {

// HTML_DOWNLOAD: callers download the files under `directory` (a DOS or
// host path) from `url` (CP437, as FELM.CFG has it).
struct DownloadMapping {
  std::string directory;
  std::string url;
};

// The run's settings, named after the FELM.CFG keywords that set them. Some
// are put back before every section (ResetSectionDefaults); the others carry
// over from the section that last set them.
struct RunSection {
  // Carried over.
  bool compress_filebase = true;
  std::string archiver;
  bool archive_method_move = false;
  bool include_download_counters = false;
  std::string output_allfiles;
  std::string output_newfiles;
  DosDateTime new_files_cutoff = 0;
  int32_t fdb_area = 0;
  bool fdb_area_valid = false;
  std::string date_format;  // upper case
  bool show_size_kb = false;
  std::string missing_text;
  std::string info_bbsname;
  std::string info_sysopname;
  std::string info_phonenumber;
  std::array<std::string, 3> info_adlines;

  // Reset before every section.
  // Web copies: the lists as HTML pages and the new files as an Atom feed.
  // Each section names its own, so that a later section's lists never
  // rebuild an earlier section's pages.
  std::string html_allfiles;
  std::string html_newfiles;
  std::string feed_newfiles;
  // The directory of the static web site (HTML_SITE), "" for none.
  std::string html_site;
  // The site's public address (HTML_SITE_URL) as written, "" for none: the
  // feeds' links are then absolute.
  std::string html_site_url;
  bool want_new_files = false;
  std::string header_allfiles;
  std::string footer_allfiles;
  std::string header_newfiles;
  std::string footer_newfiles;
  uint16_t minimum_security = 0;
  uint16_t maximum_security = 65535;
  AreaSelection selection;
  bool include_siteinfo = false;
  bool sort_by_groups = false;
  // The web site's download links, in the order of the lines.
  std::vector<DownloadMapping> html_downloads;

  // Set when ParseSection starts; widened by INCLUDE_FGROUPS.
  int32_t group_range_low = 30;
  int32_t group_range_high = 0;

  // True when the section's own lines matched at least one keyword.
  bool section_has_keywords = false;
  // The keywords of the section's own lines that ask for something made
  // from the allfiles list (OUTPUT_NEWFILES, HTML_*, FEED_NEWFILES,
  // ARCHIVER, FDB_AREA), each once, in the order first seen. A section
  // that names one of them and has no allfiles list writes nothing.
  std::vector<std::string> named_outputs;
  bool Names(std::string_view keyword) const;
  // Every keyword the section's own lines set, with the line that set it,
  // in file order: what a check tells of settings carried over.
  struct KeywordLine {
    std::string keyword;
    std::string line;
  };
  std::vector<KeywordLine> keyword_lines;
};

// Puts the per-section settings back to their defaults.
void ResetSectionDefaults(RunSection& section);

}  // namespace felm

#endif  // FELM_CONFIG_RUN_SECTION_H_
