#ifndef FELM_SUPPORT_DIGITS_H_
#define FELM_SUPPORT_DIGITS_H_

#include <cstddef>
#include <cstdint>

// Numbers written digit by digit straight into a text being built, for the
// list lines that hold several numbers each.
namespace felm {

// The length of the decimal text of `value`, sign included.
inline size_t DecimalLength(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  size_t length = value < 0 ? 2 : 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++length;
  }
  return length;
}

// Writes the decimal text of `value` (as NumberText gives it) ending just
// before `end`; returns where it starts.
// REQUIRES: DecimalLength(value) bytes of room before `end`.
inline char* WriteDecimalBackwards(char* end, int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--end = '-';
  return end;
}

}  // namespace felm

#endif  // FELM_SUPPORT_DIGITS_H_
