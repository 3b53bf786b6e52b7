/*
 * Builds a 256-entry table at compile time and folds bytes into a running value one by one, so
 * data may arrive in pieces.
 */
#include "support/crc32.h"

#include <array>

namespace felm {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[n] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x77073096u);

}  // namespace

uint32_t UpdateCrc32(uint32_t running, const void* data, size_t count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // The low byte picks the entry and the other three move down; a zero count returns running
  // unchanged.
  for (size_t i = 0; i < count; ++i) running = kTable[(running ^ bytes[i]) & 0xFF] ^ (running >> 8);
  return running;
}

}  // namespace felm
