#include "boardgen/board_random.h"

namespace felm {

uint32_t BoardRandom::Below(uint32_t n) {
  if (n == 0) return 0;
  // Values above the last whole multiple of n are drawn again, so that every
  // remainder is equally likely.
  const uint64_t range = uint64_t{1} << 32;
  const uint64_t limit = range - range % n;
  uint64_t x;
  do {
    x = engine_();
  } while (x >= limit);
  return static_cast<uint32_t>(x % n);
}

int64_t BoardRandom::Between(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  if (span <= UINT32_MAX) return lo + Below(static_cast<uint32_t>(span));
  uint64_t x = (static_cast<uint64_t>(engine_()) << 32) | engine_();
  return lo + static_cast<int64_t>(x % span);
}

bool BoardRandom::Chance(double share) {
  constexpr uint32_t kSteps = 1000000;
  if (!(share > 0)) return false;
  if (share >= 1) return true;
  uint32_t threshold = static_cast<uint32_t>(share * kSteps + 0.5);
  return Below(kSteps) < threshold;
}

}  // namespace felm
