#include "config/area_groups.h"

#include <algorithm>

namespace felm {
namespace {

// The group numbers of an area's four fields, each once.
int DistinctGroups(const AreaGroups& area, std::array<uint16_t, 4>* out) {
  int count = 0;
  for (uint16_t g : area.groups) {
    if (std::find(out->begin(), out->begin() + count, g) == out->begin() + count)
      (*out)[count++] = g;
  }
  return count;
}

}  // namespace

AreaGroupIndex::AreaGroupIndex(const std::vector<AreaGroups>& table) {
  uint16_t highest = 0;
  for (const AreaGroups& area : table) {
    for (uint16_t g : area.groups) highest = std::max(highest, g);
  }
  if (table.empty()) return;
  starts_.assign(highest + 2u, 0);
  std::array<uint16_t, 4> groups;
  // Two passes: count per group, then place; offsets make one flat array.
  for (const AreaGroups& area : table) {
    int count = DistinctGroups(area, &groups);
    for (int i = 0; i < count; ++i) ++starts_[groups[i] + 1u];
  }
  for (size_t g = 1; g < starts_.size(); ++g) starts_[g] += starts_[g - 1];
  areas_.resize(starts_.back());
  std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (const AreaGroups& area : table) {
    int count = DistinctGroups(area, &groups);
    for (int i = 0; i < count; ++i) areas_[next[groups[i]]++] = area.area;
  }
}

}  // namespace felm
