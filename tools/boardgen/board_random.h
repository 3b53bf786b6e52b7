#ifndef FELM_BOARDGEN_BOARD_RANDOM_H_
#define FELM_BOARDGEN_BOARD_RANDOM_H_

#include <cstdint>
#include <random>

namespace felm {

// Random choices for generated boards. The engine's output is fixed by the
// C++ standard, but the library's distributions are not, so the choices are
// made here: the same seed gives the same board with every compiler.
class BoardRandom {
 public:
  explicit BoardRandom(uint32_t seed) : engine_(seed) {}

  // Uniform in 0..n-1; 0 when n is 0.
  uint32_t Below(uint32_t n);
  // Uniform in lo..hi; lo when hi < lo.
  int64_t Between(int64_t lo, int64_t hi);
  // True with the probability `share` (0 to 1, in steps of one millionth).
  bool Chance(double share);

 private:
  std::mt19937 engine_;
};

}  // namespace felm

#endif  // FELM_BOARDGEN_BOARD_RANDOM_H_
