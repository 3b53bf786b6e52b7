#ifndef FELM_WEB_SITE_AREA_CALLS_H_
#define FELM_WEB_SITE_AREA_CALLS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "radata/fdb.h"
#include "support/dates.h"
#include "web/site_lanes.h"

namespace felm {

// The pass's calls for the web site, one area at a time, into a batch in
// the site's own form (SiteCall): what follows from the area alone (the
// entries' places in their area, their names' occurrences, which are new,
// the area's totals). What follows from the whole listing (the places in
// the listing, the board groups, the download links) the site fills in
// when it takes the calls (WebSite::Place). Holds no more than the site's
// settings, so that a worker formatting areas ahead of their turn may keep
// one of its own.
class SiteAreaCalls {
 public:
  // Which files are new: those the newfiles list takes when
  // `newfiles_list`, else those dated after `new_files_cutoff` when set.
  SiteAreaCalls(bool newfiles_list, DosDateTime new_files_cutoff)
      : newfiles_list_(newfiles_list), new_files_cutoff_(new_files_cutoff) {}

  void AreaStarts(SiteBatch& batch, uint32_t area, std::string_view area_name);
  // False, adding nothing, when no area has started.
  bool AddEntry(SiteBatch& batch, const FdbHeader& record, std::string_view used, bool is_new);
  bool AreaEnds(SiteBatch& batch);

 private:
  bool newfiles_list_;
  DosDateTime new_files_cutoff_;
  bool started_ = false;
  uint32_t area_ = 0;
  uint32_t index_in_area_ = 0;
  int64_t files_ = 0;
  int64_t bytes_ = 0;
  // How many entries of each file name the area has had so far.
  std::unordered_map<std::string, uint32_t> names_in_area_;
};

// The entry's size as the site lists it: none for an offline file.
int32_t SiteListedSize(const FdbHeader& record);

}  // namespace felm

#endif  // FELM_WEB_SITE_AREA_CALLS_H_
