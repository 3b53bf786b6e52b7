#ifndef FELM_SUPPORT_DIGITS_H_
#define FELM_SUPPORT_DIGITS_H_

#include <cstddef>
#include <cstdint>
#include <string>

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

// Appends the decimal text of `value` (as NumberText gives it).
inline void AppendDecimal(std::string& out, int64_t value) {
  char digits[20];
  size_t count = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out.push_back('-');
  while (count > 0) out.push_back(digits[--count]);
}

// Appends the decimal text of `value` right-aligned in `width` columns; a
// longer text is written whole.
inline void AppendDecimalRight(std::string& out, int64_t value, size_t width) {
  size_t length = DecimalLength(value);
  if (length < width) out.append(width - length, ' ');
  AppendDecimal(out, value);
}

// Appends the two last decimal digits of a value from 0 on.
inline void AppendTwoDigits(std::string& out, int value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace felm

#endif  // FELM_SUPPORT_DIGITS_H_
