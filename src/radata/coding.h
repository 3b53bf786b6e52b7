#ifndef FELM_RADATA_CODING_H_
#define FELM_RADATA_CODING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Little-endian numbers and length-prefixed strings inside fixed records.
// Readers never trust a length byte: a string is cut to its field's capacity
// and to the record's end.
namespace felm {

uint16_t DecodeU16(const uint8_t* p);
int32_t DecodeI32(const uint8_t* p);
uint32_t DecodeU32(const uint8_t* p);
void EncodeU16(uint8_t* p, uint16_t value);
void EncodeI32(uint8_t* p, int32_t value);
void EncodeU32(uint8_t* p, uint32_t value);

// The string at `offset` of a record of `record_size` bytes, at most
// `capacity` characters.
std::string DecodePString(const uint8_t* record, size_t record_size, size_t offset,
                          size_t capacity);
// Writes the length byte and the characters (cut to `capacity`); the bytes
// behind them are left as they are.
void EncodePString(uint8_t* record, size_t offset, size_t capacity, std::string_view text);

}  // namespace felm

#endif  // FELM_RADATA_CODING_H_
