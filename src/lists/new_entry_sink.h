#ifndef FELM_LISTS_NEW_ENTRY_SINK_H_
#define FELM_LISTS_NEW_ENTRY_SINK_H_

#include <cstdint>
#include <string_view>

#include "radata/fdb.h"

namespace felm {

// A side output of the list run that takes the entries of the newfiles
// list one by one (the feed), besides the list text its pages copy
// (ListCopy). Whatever is fed per entry goes through here: the pipelined
// pass records these calls with the area's text and replays them in area
// order.
class NewEntrySink {
 public:
  virtual ~NewEntrySink() = default;
  // One new file; `description` is the entry's used description bytes.
  virtual void AddEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                        std::string_view description) = 0;
};

}  // namespace felm

#endif  // FELM_LISTS_NEW_ENTRY_SINK_H_
