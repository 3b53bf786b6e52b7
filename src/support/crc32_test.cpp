/*
 * Checks the update step against fixed results, across split input and one byte at a time.
 */
#include "support/crc32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace felm {
namespace {

uint32_t Crc(uint32_t start, std::string_view text) {
  return UpdateCrc32(start, text.data(), text.size());
}

TEST(Crc32Test, KnownValuesWithoutInversion) {
  EXPECT_EQ(Crc(0xFFFFFFFFu, "abc"), 0xCADBBE3Du);
  EXPECT_EQ(Crc(0xFFFFFFFFu, "123456789"), 0x340BC6D9u);
  EXPECT_EQ(Crc(0x12345678u, ""), 0x12345678u);
}

TEST(Crc32Test, StepsChain) { EXPECT_EQ(Crc(Crc(0xFFFFFFFFu, "1234"), "56789"), 0x340BC6D9u); }

// From zero the index is the byte itself and nothing is shifted in. For 0x80, seven shifts bring
// the bit to the bottom and the eighth leaves the bare polynomial.
TEST(Crc32Test, SingleByteFromZeroIsTheTableEntry) {
  const struct {
    unsigned char byte;
    uint32_t entry;
  } cases[] = {{0, 0}, {1, 0x77073096u}, {0x80, 0xEDB88320u}, {0xFF, 0x2D02EF8Du}};
  for (const auto& c : cases) EXPECT_EQ(UpdateCrc32(0, &c.byte, 1), c.entry) << int(c.byte);
}

}  // namespace
}  // namespace felm
