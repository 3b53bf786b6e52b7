#include "support/text.h"

#include <algorithm>
#include <limits>

namespace felm {

std::string Cut(std::string_view text, size_t capacity) {
  return std::string(text.substr(0, capacity));
}

std::string_view BeforeZero(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string PadRight(std::string_view text, size_t width, char fill) {
  std::string field(width, fill);
  field.replace(0, std::min(text.size(), width), text.substr(0, width));
  return field;
}

std::string PadLeft(std::string_view text, size_t width, char fill) {
  // A text that does not fit keeps its start, like PadRight: the cut is on
  // the right.
  if (text.size() >= width) return std::string(text.substr(0, width));
  std::string field(width - text.size(), fill);
  field.append(text);
  return field;
}

std::string CenterText(std::string_view text, size_t width, char fill) {
  if (text.size() > width) {
    // The odd character is cut on the right.
    return std::string(text.substr((text.size() - width) / 2, width));
  }
  // The odd fill character goes on the right.
  std::string field((width - text.size()) / 2, fill);
  field.append(text);
  field.append(width - field.size(), fill);
  return field;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::string();
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

std::string LeftPart(std::string_view text, size_t count) {
  return std::string(text.substr(0, count));
}

std::string RightPart(std::string_view text, size_t count) {
  if (count >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - count));
}

std::string NumberText(int64_t value) { return std::to_string(value); }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The magnitude of a run of digits in `base`, up to `limit`; false when the
// text is empty, holds another character or exceeds the limit.
bool ParseMagnitude(std::string_view digits, int base, uint64_t limit, uint64_t* value) {
  if (digits.empty()) return false;
  uint64_t result = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0 || digit >= base) return false;
    result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (result > limit) return false;
  }
  *value = result;
  return true;
}

}  // namespace

int32_t TextToInt32(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  text.remove_prefix(pos);
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  if (!text.empty() && text.front() == '$') {
    // Hexadecimal is taken as its 32 bits: $FFFFFFFF is -1.
    if (!ParseMagnitude(text.substr(1), 16, 0xFFFFFFFFu, &magnitude)) return 0;
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // A decimal value must fit the signed range; the negative side holds one more.
  uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int32_t>::max()};
  if (!ParseMagnitude(text, 10, limit, &magnitude)) return 0;
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

int16_t TextToInt16(std::string_view text) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TextToInt32(text))));
}

}  // namespace felm
