#include "support/content_sum.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_host.h"

namespace felm {
namespace {

// The bytes of a file larger than the file variable's buffers, so that
// reads and writes pass in several pieces.
std::string Bytes() {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 23);
  return bytes;
}

TEST(ContentSumTest, AnyByteChangesTheSumAndPiecesAddUp) {
  const std::string bytes = Bytes();
  const ContentSum sum = SumOfBytes(bytes);
  EXPECT_EQ(sum.size, 300000);
  std::string changed = bytes;
  changed[123456] ^= 1;
  EXPECT_NE(SumOfBytes(changed), sum);
  EXPECT_NE(SumOfBytes(bytes.substr(1)), sum);
  ContentHasher hasher;
  for (size_t at = 0; at < bytes.size(); at += 777)
    hasher.Update(bytes.data() + at, std::min<size_t>(777, bytes.size() - at));
  EXPECT_EQ(hasher.Sum(), sum);
  EXPECT_FALSE(ContentSum().known());
}

// The tally of a file variable: written in records of odd sizes, it holds
// the file's sum once the file is closed; read with a jump forward and a
// step back, it counts each byte once, and TallyRest reads the gap's end.
TEST(ContentSumTest, TallyOfAFileVariablesOwnReadsAndWrites) {
  testing::TestHost t;
  IoStatus io;
  const std::string bytes = Bytes();
  ContentTally written;
  DosFile out(&t.files(), &io);
  out.Assign(t.Path("DATA.BIN"));
  out.Observe(&written);
  out.Rewrite();
  for (size_t at = 0; at < bytes.size(); at += 194)
    out.WriteBlock(bytes.data() + at, std::min<size_t>(194, bytes.size() - at));
  out.Close();
  ASSERT_EQ(io.pending(), 0);
  EXPECT_EQ(written.Sum(), SumOfBytes(bytes));
  ContentTally read;
  DosFile in(&t.files(), &io);
  in.Assign(t.Path("DATA.BIN"));
  in.Observe(&read);
  in.Reset();
  std::string buffer(1000, '\0');
  in.ReadBlock(buffer.data(), buffer.size());
  in.Seek(200000);
  in.ReadBlock(buffer.data(), buffer.size());
  in.Seek(10);
  in.ReadBlock(buffer.data(), buffer.size());
  EXPECT_LT(read.counted(), 200000);
  TallyRest(in, read);
  EXPECT_EQ(io.pending(), 0);
  EXPECT_EQ(read.Sum(), SumOfBytes(bytes));
}

TEST(WideSumTest, FramedPiecesNeverRunTogether) {
  WideSumBuilder a, b;
  a.AddText("ab");
  a.AddText("c");
  b.AddText("a");
  b.AddText("bc");
  EXPECT_NE(a.Sum(), b.Sum());
  WideSum parsed;
  ASSERT_TRUE(WideSum::FromHex(a.Sum().Hex(), &parsed));
  EXPECT_EQ(parsed, a.Sum());
  EXPECT_FALSE(WideSum::FromHex("0123456789ABCDEF0123456789abcdef", &parsed));
}

}  // namespace
}  // namespace felm
