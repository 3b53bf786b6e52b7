#ifndef FELM_CONFIG_AREA_LISTS_H_
#define FELM_CONFIG_AREA_LISTS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/area_groups.h"
#include "config/run_section.h"

// The values of INCLUDE_FAREAS, EXCLUDE_FAREAS, INCLUDE_FGROUPS and
// EXCLUDE_FGROUPS: items separated by single spaces, each a number or a
// range "a-b"; malformed ends are 0.
namespace felm {

struct ListItem {
  int64_t first = 0;
  int64_t last = 0;
  bool is_range = false;
};

// Splits a stripped value into items. Two spaces in a row make an empty item
// (the number 0); an empty value has no items.
std::vector<ListItem> ParseListItems(std::string_view value);

void IncludeAreas(RunSection& section, std::string_view value);
void ExcludeAreas(RunSection& section, std::string_view value);
void IncludeGroups(RunSection& section, std::string_view value, AreaGroupSource& groups);
void ExcludeGroups(RunSection& section, std::string_view value, AreaGroupSource& groups);

}  // namespace felm

#endif  // FELM_CONFIG_AREA_LISTS_H_
