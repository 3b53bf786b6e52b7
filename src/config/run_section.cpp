/*
 * Keeps one section's settings from leaking into the next and tells whether a section's own lines
 * named a given output; a field the reset leaves alone, such as output_allfiles, carries over.
 */
#include "config/run_section.h"

namespace felm {

// The group range is left alone here because ParseSection sets it itself.
void ResetSectionDefaults(RunSection& section) {
  section.selection.ClearAll();
  section.header_allfiles.clear();
  section.footer_allfiles.clear();
  section.header_newfiles.clear();
  section.footer_newfiles.clear();
  section.html_allfiles.clear();
  section.html_newfiles.clear();
  section.feed_newfiles.clear();
  section.html_site.clear();
  section.html_site_url.clear();
  section.want_new_files = false;
  section.include_siteinfo = false;
  section.sort_by_groups = false;
  section.html_downloads.clear();
  section.minimum_security = 0;
  section.maximum_security = 65535;
  section.section_has_keywords = false;
  section.named_outputs.clear();
  section.keyword_lines.clear();
}

bool RunSection::Names(std::string_view keyword) const {
  for (const std::string& named : named_outputs) {
    if (named == keyword) return true;
  }
  return false;
}

}  // namespace felm
