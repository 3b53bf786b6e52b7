#ifndef FELM_LISTS_LISTED_AREA_H_
#define FELM_LISTS_LISTED_AREA_H_

#include <cstdint>
#include <string>

namespace felm {

// An area the list run will list, with the group it is listed under in
// the group-by-group form. Only the name is kept of its FILES.RA record: a
// board of 65,535 areas would otherwise hold every path in memory.
struct ListedArea {
  uint32_t number = 0;
  uint32_t group = 0;        // the group listed under (SORT_BY_GROUPS), else 0
  std::string name;
  uint32_t board_group = 0;  // the area's own group in FILES.RA
};

}  // namespace felm

#endif  // FELM_LISTS_LISTED_AREA_H_
