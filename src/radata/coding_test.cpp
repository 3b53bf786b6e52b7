#include "radata/coding.h"

#include <gtest/gtest.h>

#include <array>

namespace felm {
namespace {

TEST(CodingTest, NumbersAreLittleEndian) {
  std::array<uint8_t, 4> b{};
  EncodeI32(b.data(), -2);
  EXPECT_EQ((std::array<uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}), b);
  EXPECT_EQ(-2, DecodeI32(b.data()));
  EXPECT_EQ(0xFFFFFFFEu, DecodeU32(b.data()));
  EncodeU16(b.data(), 0x1234);
  EXPECT_EQ(0x34, b[0]);
  EXPECT_EQ(0x12, b[1]);
  EXPECT_EQ(0x1234, DecodeU16(b.data()));
}

TEST(CodingTest, DecodePStringCutsToCapacityAndRecord) {
  struct Case {
    uint8_t length_byte;
    size_t record_size;
    size_t offset;
    size_t capacity;
    std::string want;
  };
  // The record holds "\x05ABCDEFGH" at offset 1.
  const Case cases[] = {
      {5, 10, 1, 40, "ABCDE"},        // as the length says
      {0, 10, 1, 40, ""},             // empty
      {8, 10, 1, 4, "ABCD"},          // longer than the field's capacity
      {200, 10, 1, 255, "ABCDEFGH"},  // runs past the record's end
      {5, 1, 1, 40, ""},              // the length byte lies outside the record
      {5, 2, 1, 40, ""},              // only the length byte lies inside
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 10> record = {0xEE, c.length_byte, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    EXPECT_EQ(c.want, DecodePString(record.data(), c.record_size, c.offset, c.capacity))
        << "length " << int(c.length_byte) << " size " << c.record_size << " cap " << c.capacity;
  }
}

TEST(CodingTest, EncodePStringCutsAndLeavesTheRestOfTheField) {
  std::array<uint8_t, 8> record;
  record.fill('z');
  EncodePString(record.data(), 1, 4, "ABCDEF");
  EXPECT_EQ((std::array<uint8_t, 8>{'z', 4, 'A', 'B', 'C', 'D', 'z', 'z'}), record);
  EncodePString(record.data(), 1, 4, "Q");
  EXPECT_EQ((std::array<uint8_t, 8>{'z', 1, 'Q', 'B', 'C', 'D', 'z', 'z'}), record);
  EXPECT_EQ("Q", DecodePString(record.data(), record.size(), 1, 4));
}

}  // namespace
}  // namespace felm
