#ifndef FELM_WEB_NEW_PAGES_H_
#define FELM_WEB_NEW_PAGES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "support/dates.h"
#include "web/new_file_rows.h"

namespace felm {

// What the new-files pages say about themselves.
struct NewPagesHeading {
  std::string board;  // page text
  // The files dated after it are new; 0: none, or with `all_new` every
  // file of the listing (a newfiles list without NEW_DAYS).
  DosDateTime cutoff = 0;
  bool all_new = false;
  bool counters = false;  // INCLUDE_DOWNLOAD_COUNTERS
  std::string feed_links;  // the <link> elements naming the feeds (SitePageTop)
};

// How many files a new-files page shows: a phone pages through them
// rather than scrolling through thousands.
constexpr size_t kNewFilesPerPage = 300;

// The name of new-files page `page` (from 0): "new.html", "new-2.html", ...
std::string NewFilesPageName(size_t page);

// Writes the new-files pages into `directory`: the period they cover and
// a link to the feed of the same files, then the files newest day first
// (newest first within a day; files of the same date in list order), each
// day under its date, kNewFilesPerPage to a page with links to the pages
// before and after. Sorts `rows` and finishes them. Returns 0 or the first
// failure's code.
int WriteNewFilesPages(DirectoryHandle* directory, const NewPagesHeading& heading,
                       NewFileRows* rows);

}  // namespace felm

#endif  // FELM_WEB_NEW_PAGES_H_
