#include "config/area_lists.h"

#include <algorithm>

#include "support/text.h"

namespace felm {
namespace {

constexpr int64_t kMaxNumber = 65535;

ListItem ParseItem(std::string_view item) {
  ListItem parsed;
  size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    parsed.first = parsed.last = TextToInt32(item);
    return parsed;
  }
  parsed.is_range = true;
  parsed.first = TextToInt32(item.substr(0, dash));
  parsed.last = TextToInt32(item.substr(dash + 1));
  return parsed;
}

// Numbers outside 0..65535 (above it, or below 0 through a hexadecimal
// value such as $FFFFFFFF) name no area or group: a single one is ignored.
// Of a range, an end above 65535 becomes 65535 and an end below 0 becomes 0,
// unless both ends lie outside on the same side. A reversed range stays
// reversed: it names nothing, though for groups its upper end still widens
// the group walk, so that the walk and the selection are formed from the
// same item. Returns false when the item is ignored.
bool Clamp(ListItem& item) {
  if (!item.is_range) return item.first >= 0 && item.first <= kMaxNumber;
  bool above = item.first > kMaxNumber && item.last > kMaxNumber;
  bool below = item.first < 0 && item.last < 0;
  if (above || below) return false;
  item.first = std::clamp<int64_t>(item.first, 0, kMaxNumber);
  item.last = std::clamp<int64_t>(item.last, 0, kMaxNumber);
  return true;
}

void ApplyAreas(RunSection& section, std::string_view value, bool on) {
  for (ListItem item : ParseListItems(value)) {
    if (Clamp(item)) section.selection.SetRange(item.first, item.last, on);
  }
  section.selection.Set(0, false);
}

void MarkGroups(RunSection& section, const AreaGroupIndex& index, const ListItem& item,
                bool on) {
  if (item.first > item.last) return;
  for (int64_t group = item.first; group <= item.last; ++group) {
    for (uint32_t area : index.AreasOf(static_cast<uint16_t>(group)))
      section.selection.Set(area, on);
  }
}

void ApplyGroups(RunSection& section, std::string_view value, AreaGroupSource& groups,
                 bool include) {
  std::vector<ListItem> items = ParseListItems(value);
  if (items.empty()) return;
  // FILES.RA is read and indexed once, not once per line or group.
  const AreaGroupIndex& index = groups.Index();
  for (ListItem item : items) {
    if (!Clamp(item)) continue;
    if (include) {
      section.group_range_low = std::min<int32_t>(section.group_range_low, item.first);
      section.group_range_high = std::max<int32_t>(section.group_range_high, item.last);
    }
    MarkGroups(section, index, item, include);
  }
}

}  // namespace

std::vector<ListItem> ParseListItems(std::string_view value) {
  std::vector<ListItem> items;
  if (value.empty()) return items;
  for (;;) {
    size_t space = value.find(' ');
    items.push_back(ParseItem(value.substr(0, space)));
    if (space == std::string_view::npos) break;
    value.remove_prefix(space + 1);
  }
  return items;
}

void IncludeAreas(RunSection& section, std::string_view value) {
  ApplyAreas(section, value, true);
}

void ExcludeAreas(RunSection& section, std::string_view value) {
  ApplyAreas(section, value, false);
}

void IncludeGroups(RunSection& section, std::string_view value, AreaGroupSource& groups) {
  ApplyGroups(section, value, groups, true);
}

void ExcludeGroups(RunSection& section, std::string_view value, AreaGroupSource& groups) {
  ApplyGroups(section, value, groups, false);
}

}  // namespace felm
