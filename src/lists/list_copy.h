#ifndef FELM_LISTS_LIST_COPY_H_
#define FELM_LISTS_LIST_COPY_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace felm {

// Another form of a list written in the same pass (the web page): it
// receives every byte that goes into the list, in order, and is told where
// each area block begins and where the blocks end, so that it needs nothing
// of how the lines are formatted.
// An area whose block may follow, as a table of contents names it.
struct AreaTitle {
  uint32_t number = 0;
  std::string_view name;
};

class ListCopy {
 public:
  virtual ~ListCopy() = default;
  // List text with its CR LF line ends, in pieces of any size.
  virtual void Append(std::string_view bytes) = 0;
  // Before the first area block: the areas whose blocks may follow (those
  // the pass will try), so that a page can keep room for its contents.
  virtual void AreasToCome(const std::vector<AreaTitle>& areas) = 0;
  // The block of area `area` begins with the next byte (its title box).
  virtual void AreaBlockStarts(uint32_t area, std::string_view area_name) = 0;
  // The next byte is the first after the last area block (the grand totals).
  virtual void AreaBlocksEnd() = 0;
};

}  // namespace felm

#endif  // FELM_LISTS_LIST_COPY_H_
