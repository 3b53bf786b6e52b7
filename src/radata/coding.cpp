/*
 * Converts numbers and length-prefixed strings to and from record bytes. Numbers are built by
 * shifts, so neither the host's byte order nor the pointer's alignment matters. Apart from the
 * string reader, nothing here knows the record's size: callers must supply enough bytes.
 */
#include "radata/coding.h"

#include <algorithm>

namespace felm {

uint16_t DecodeU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t DecodeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t DecodeI32(const uint8_t* p) { return static_cast<int32_t>(DecodeU32(p)); }

void EncodeU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

void EncodeU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void EncodeI32(uint8_t* p, int32_t value) { EncodeU32(p, static_cast<uint32_t>(value)); }

std::string DecodePString(const uint8_t* record, size_t record_size, size_t offset,
                          size_t capacity) {
  if (offset >= record_size) return {};
  // The check above keeps the subtraction from wrapping. A length byte of 200 at offset 1 of a
  // 10-byte record is cut to 10 - 1 - 1 = 8.
  size_t length = std::min<size_t>({record[offset], capacity, record_size - offset - 1});
  const char* text = reinterpret_cast<const char*>(record + offset + 1);
  return std::string(text, length);
}

void EncodePString(uint8_t* record, size_t offset, size_t capacity, std::string_view text) {
  size_t length = std::min<size_t>({text.size(), capacity, 255});
  record[offset] = static_cast<uint8_t>(length);
  std::copy_n(text.data(), length, reinterpret_cast<char*>(record + offset + 1));
}

}  // namespace felm
