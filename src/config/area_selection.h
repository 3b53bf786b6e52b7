#ifndef FELM_CONFIG_AREA_SELECTION_H_
#define FELM_CONFIG_AREA_SELECTION_H_

#include <bitset>
#include <cstdint>

namespace felm {

// One flag per area number 0 to 65535 (the flag of number 0 is cleared again
// after every area list).
class AreaSelection {
 public:
  static constexpr uint32_t kMaxArea = 65535;

  bool Get(uint32_t area) const { return area <= kMaxArea && flags_[area]; }
  void Set(uint32_t area, bool on) {
    if (area <= kMaxArea) flags_[area] = on;
  }
  // Sets flags first..last (none when first > last); numbers above 65535
  // are left out.
  void SetRange(int64_t first, int64_t last, bool on);
  void ClearAll() { flags_.reset(); }
  bool Any() const { return flags_.any(); }

 private:
  std::bitset<kMaxArea + 1> flags_;
};

}  // namespace felm

#endif  // FELM_CONFIG_AREA_SELECTION_H_
