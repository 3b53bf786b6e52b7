#ifndef FELM_LISTS_ENTRY_COPY_H_
#define FELM_LISTS_ENTRY_COPY_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "lists/listed_area.h"
#include "radata/fdb.h"

namespace felm {

// Another form of the listing written in the same pass that takes the
// file entries themselves rather than the list's lines (the web site):
// which areas come, where each begins and ends, and every file entry the
// allfiles list takes. Calls come in list order, one area at a time.
class EntryCopy {
 public:
  virtual ~EntryCopy() = default;
  // Before the first area: the areas the pass will try, in list order.
  virtual void AreasToCome(const std::vector<ListedArea>& areas) = 0;
  // The area's header file opened: its entries follow.
  virtual void AreaStarts(uint32_t area, std::string_view area_name) = 0;
  // A file entry of the allfiles list; `used` is its description's bytes
  // and `is_new` tells whether the newfiles list took it too.
  virtual void AddEntry(const FdbHeader& record, std::string_view used, bool is_new) = 0;
  virtual void AreaEnds() = 0;
};

}  // namespace felm

#endif  // FELM_LISTS_ENTRY_COPY_H_
