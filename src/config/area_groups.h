#ifndef FELM_CONFIG_AREA_GROUPS_H_
#define FELM_CONFIG_AREA_GROUPS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <span>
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

// The areas of each group number (0..65535), so that a group line costs
// the areas of its groups instead of a pass over every area: a
// configuration with a line per group would otherwise read the whole table
// once per line.
class AreaGroupIndex {
 public:
  explicit AreaGroupIndex(const std::vector<AreaGroups>& table);

  // The areas with `group` in one of their fields, each once, in table
  // order.
  std::span<const uint32_t> AreasOf(uint16_t group) const {
    if (group + 1u >= starts_.size()) return {};
    return {areas_.data() + starts_[group], areas_.data() + starts_[group + 1u]};
  }

 private:
  // Offsets into areas_ for the groups up to the highest one an area names
  // (and one past it), so that a board of few groups needs little memory.
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> areas_;
};

// Supplies the group fields of every area, read from FILES.RA when asked.
// Stops the program when FILES.RA is missing. The table stays valid until
// the next call.
class AreaGroupSource {
 public:
  virtual ~AreaGroupSource() = default;
  virtual const std::vector<AreaGroups>& Load() = 0;
  // The index of the table, made from the first Load on. REQUIRES: Load
  // gives the same table for the source's life (FILES.RA is read once a
  // run).
  const AreaGroupIndex& Index() {
    if (!index_) index_ = std::make_unique<AreaGroupIndex>(Load());
    return *index_;
  }

 private:
  std::unique_ptr<AreaGroupIndex> index_;
};

}  // namespace felm

#endif  // FELM_CONFIG_AREA_GROUPS_H_
