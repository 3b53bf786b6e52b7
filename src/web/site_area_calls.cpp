/*
 * Turns one area at a time into calls for the site. AreaStarts clears the counts, AddEntry numbers
 * each file and adds to the totals, and AreaEnds puts those totals into the closing call. Names
 * and texts are kept in the batch, and a call holds only their place and length there.
 */
#include "web/site_area_calls.h"

#include "radata/layout.h"
#include "support/text.h"

namespace felm {

int32_t SiteListedSize(const FdbHeader& record) {
  return (record.attribute() & layout::fdb_header::kOffline) ? 0 : record.size();
}

void SiteAreaCalls::AreaStarts(SiteBatch& batch, uint32_t area, std::string_view area_name) {
  started_ = true;
  area_ = area;
  index_in_area_ = 0;
  files_ = 0;
  bytes_ = 0;
  names_in_area_.clear();
  SiteCall call;
  call.kind = SiteCall::Kind::kAreaStarts;
  call.area = area;
  call.name_at = batch.Keep(area_name);
  call.name_length = area_name.size();
  batch.calls.push_back(call);
}

bool SiteAreaCalls::AddEntry(SiteBatch& batch, const FdbHeader& record, std::string_view used,
                             bool is_new) {
  if (!started_) return false;  // no area started: nothing to file it under
  // Without the newfiles list the caller's is_new is overruled: a cutoff of 0 makes no file new,
  // and a file dated exactly at the cutoff is not new either.
  if (!newfiles_list_) is_new = new_files_cutoff_ != 0 && record.file_date() > new_files_cutoff_;
  std::string file_name = record.file_name();
  std::string_view name = BeforeZero(file_name);
  files_ += 1;
  bytes_ += SiteListedSize(record);
  SiteCall call;
  call.kind = SiteCall::Kind::kEntry;
  call.is_new = is_new;
  call.area = area_;
  // Both counts start at 1: a name's second entry in the area gets occurrence 2.
  call.index = ++index_in_area_;
  call.occurrence = ++names_in_area_[std::string(name)];
  call.record = record;
  call.name_at = batch.Keep(name);
  call.name_length = name.size();
  call.text_at = batch.Keep(used);
  call.text_length = used.size();
  batch.calls.push_back(call);
  return true;
}

bool SiteAreaCalls::AreaEnds(SiteBatch& batch) {
  if (!started_) return false;
  SiteCall call;
  call.kind = SiteCall::Kind::kAreaEnds;
  call.area = area_;
  call.files = files_;
  call.bytes = bytes_;
  batch.calls.push_back(call);
  return true;
}

}  // namespace felm
