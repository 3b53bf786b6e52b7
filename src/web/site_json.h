#ifndef FELM_WEB_SITE_JSON_H_
#define FELM_WEB_SITE_JSON_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "radata/fdb.h"
#include "support/dates.h"
#include "web/file_date_offsets.h"

namespace felm {

// The web site's listing for other programs, in two kinds of file (the
// JSON Schema doc/felm-site.schema.json describes both):
//   files.json      the board and its areas, each with its counts and the
//                   links to its page, its feed and its area-<n>.json
//   area-<n>.json   one area's entries
// Both carry "schema": kSiteJsonSchema. An area file holds only what
// follows from the area's own entries and the section's settings, never
// the run's date, so it stays the same byte for byte while they do.
// Every text goes through AppendJsonText: UTF-8, any byte of the board's
// files leaves the JSON valid.

// The files' version: raised when a reader written for the old files
// would misread the new ones; fields added beside the others leave it.
// (The files.json of one file without "schema" was the first.)
constexpr int kSiteJsonSchema = 2;

// What files.json tells of an area.
struct JsonAreaSummary {
  uint32_t number = 0;
  uint32_t group = 0;
  std::string_view name;  // CP437
  int64_t files = 0;
  int64_t new_files = 0;
  int64_t bytes = 0;
  DosDateTime newest = 0;  // the newest file date, when files > 0
};

// files.json as its pieces, written one after the other: the head, an
// area after another, the tail (SiteJsonTail). `address` is the prefix of the links
// (SiteAddressUrl: "" for links relative to the file).
std::string FilesJsonHead(std::string_view board_name, const LocalDateTime& created,
                          int utc_offset_minutes);
// REQUIRES: `first` for the first area only.
void AppendFilesJsonArea(const JsonAreaSummary& area, bool first, std::string_view address,
                         FileDateOffsets* dates, std::string* out);

// One area's area-<n>.json, written the same way.
std::string AreaJsonHead(uint32_t number, std::string_view name);
// An entry: `name` its file name and `used` its description bytes (both
// CP437), `anchor` its anchor on the area page (EntryAnchor), `link` its
// download URL (CP437), "" for none.
struct AreaJsonEntry {
  const FdbHeader* record = nullptr;
  std::string_view name;
  std::string_view anchor;
  std::string_view used;
  std::string_view link;
};
// REQUIRES: `first` for the area's first entry only.
void AppendAreaJsonEntry(const AreaJsonEntry& entry, bool first, FileDateOffsets* dates,
                         std::string* out);

// The end of either file: after the areas' or the entries' list, the
// totals of its files and bytes.
std::string SiteJsonTail(int64_t files, int64_t bytes);

}  // namespace felm

#endif  // FELM_WEB_SITE_JSON_H_
