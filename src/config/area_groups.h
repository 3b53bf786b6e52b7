#ifndef FELM_CONFIG_AREA_GROUPS_H_
#define FELM_CONFIG_AREA_GROUPS_H_

#include <array>
#include <cstdint>
#include <vector>

namespace felm {

// The four group fields of one FILES.RA area.
struct AreaGroups {
  uint32_t area = 0;  // 1-based position in FILES.RA
  std::array<uint16_t, 4> groups{};

  // True when one of the four fields lies in first..last.
  bool InGroupRange(int64_t first, int64_t last) const {
    for (uint16_t g : groups)
      if (g >= first && g <= last) return true;
    return false;
  }
};

// Supplies the group fields of every area, read from FILES.RA when asked.
// Stops the program when FILES.RA is missing. The table stays valid until
// the next call.
class AreaGroupSource {
 public:
  virtual ~AreaGroupSource() = default;
  virtual const std::vector<AreaGroups>& Load() = 0;
};

}  // namespace felm

#endif  // FELM_CONFIG_AREA_GROUPS_H_
