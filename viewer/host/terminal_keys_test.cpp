/*
 * Checks the decoder from outside, comparing both the key word and the byte count, since a caller
 * needs the count to tell an unfinished sequence from bytes that make no key.
 */
#include "terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

TEST(TerminalKeysTest, SequencesAndBytesBecomeBiosKeys) {
  struct Case {
    std::string bytes;
    unsigned key;
    size_t used;
  } cases[] = {
      {"\x1b[A", 0x4800, 3},   {"\x1b[B", 0x5000, 3},   {"\x1b[C", 0x4D00, 3},
      {"\x1b[D", 0x4B00, 3},   {"\x1bOA", 0x4800, 3},   {"\x1b[5~", 0x4900, 4},
      {"\x1b[6~", 0x5100, 4},  {"\x1b[H", 0x4700, 3},   {"\x1b[F", 0x4F00, 3},
      {"\x1b[1~", 0x4700, 4},  {"\x1b[4~", 0x4F00, 4},  {"\x1b[7~", 0x4700, 4},
      {"\x1b[8~", 0x4F00, 4},  {"\x1bOP", 0x3B00, 3},   {"\x1b[11~", 0x3B00, 5},
      {"\x1b[[A", 0x3B00, 4},  {"\x1b[1;5A", 0x4800, 6}, {"\x1b[5;2~", 0x4900, 6},
      {"s", 0x1F73, 1},        {"S", 0x1F53, 1},        {"l", 0x266C, 1},
      {"n", 0x316E, 1},        {"c", 0x2E63, 1},        {"i", 0x1769, 1},
      {" ", 0x3920, 1},        {"\r", 0x1C0D, 1},       {"\x7f", 0x0E08, 1},
      {"\x03", 0x011B, 1},     {"5", 0x0635, 1},        {"#", 0x0023, 1},
      {"\xc3\xa4", 0, 1},      {"\x1b[Z", 0, 3},
  };
  for (const Case& c : cases) {
    size_t used = 0;
    // Passing false shows that a finished sequence is recognised without the caller's timeout. The
    // two-byte UTF-8 character takes one byte per call and gives no key.
    EXPECT_EQ(DecodeTerminalKey(c.bytes, false, &used), c.key) << c.bytes;
    EXPECT_EQ(used, c.used) << c.bytes;
  }
}

TEST(TerminalKeysTest, LoneEscapeWaitsForTheRestOfASequence) {
  // Starting at 9 proves that the decoder itself writes the 0.
  size_t used = 9;
  EXPECT_EQ(DecodeTerminalKey("\x1b", false, &used), 0u);
  EXPECT_EQ(used, 0u);
  // ESC [ alone could still become a cursor key, so nothing is consumed yet.
  EXPECT_EQ(DecodeTerminalKey("\x1b[", false, &used), 0u);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(DecodeTerminalKey("\x1b", true, &used), 0x011Bu);
  EXPECT_EQ(used, 1u);
  // Esc followed by a letter: the Esc key, the letter stays.
  EXPECT_EQ(DecodeTerminalKey("\x1bq", false, &used), 0x011Bu);
  EXPECT_EQ(used, 1u);
}

}  // namespace
}  // namespace felm
