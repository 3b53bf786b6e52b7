/*
 * Switches a run of area flags, trimming both ends to 0..65535 first so that every index has a
 * flag.
 */
#include "config/area_selection.h"

#include <algorithm>

namespace felm {

void AreaSelection::SetRange(int64_t first, int64_t last, bool on) {
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, kMaxArea);
  for (int64_t area = first; area <= last; ++area) flags_[static_cast<size_t>(area)] = on;
}

}  // namespace felm
