// Lists longer than the line index: with the index made small, every line
// stays reachable forward and backward, and each screen is the one a
// large-enough index gives.
#include <gtest/gtest.h>

#include <string>

#include "viewer_test_support.h"

namespace felm::viewer_test {
namespace {

std::vector<std::string> Screens(unsigned capacity, const std::string& text,
                                 const std::vector<unsigned>& keys) {
  TempDir dir;
  ListSpec layout;
  layout.text = text;
  Session session;
  session.host.set_index_capacity(capacity);
  std::vector<unsigned> all = {kEnter};
  all.insert(all.end(), keys.begin(), keys.end());
  session.host.Keys(all);
  EXPECT_EQ(session.Run(dir.Write("LIST.EXE", ViewerFile(layout))), 0);
  return session.shots;
}

std::vector<unsigned> Walk() {
  std::vector<unsigned> keys = {kEnd};
  for (int i = 0; i < 30; ++i) keys.push_back(kUp);
  for (int i = 0; i < 45; ++i) keys.push_back(kPgUp);
  keys.push_back(kHome);
  for (int i = 0; i < 12; ++i) keys.push_back(kPgDn);
  for (int i = 0; i < 7; ++i) keys.push_back(kDown);
  keys.push_back(kS);
  for (unsigned key : Typed("entry 777")) keys.push_back(key);
  for (int i = 0; i < 20; ++i) keys.push_back(kUp);
  keys.push_back(kL);
  keys.push_back(kEnd);
  keys.push_back(kPgUp);
  keys.push_back(kHome);
  return keys;
}

TEST(LongListTest, ThinnedIndexGivesTheSameScreens) {
  std::string text = NumberedLines(1000);
  std::vector<std::string> reference = Screens(16383, text, Walk());
  for (unsigned capacity : {2u, 3u, 8u, 33u}) {
    SCOPED_TRACE("index of " + std::to_string(capacity));
    std::vector<std::string> thinned = Screens(capacity, text, Walk());
    ASSERT_EQ(thinned.size(), reference.size());
    for (size_t k = 0; k < reference.size(); ++k) ASSERT_EQ(thinned[k], reference[k]) << "key " << k;
  }
}

TEST(LongListTest, MoreLinesThanTheRealIndexHolds) {
  // 40,000 lines: the index of 16,383 starts thins twice.
  std::string text = NumberedLines(40000);
  std::vector<std::string> shots = Screens(16383, text, {kEnd, kHome, kEnd, kPgUp});
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_NE(shots[2].find("\nEntry 40000\n"), std::string::npos);
  EXPECT_NE(shots[3].find("\nEntry 1\n"), std::string::npos);
  EXPECT_NE(shots[5].find("\nEntry 39955\n"), std::string::npos);
}

// Line numbers of six digits take column 80 of the status row; a shorter
// number written after one clears it again.
TEST(LongListTest, SixDigitLineNumbersLeaveNoDigitBehind) {
  std::vector<std::string> shots = Screens(16383, NumberedLines(100000), {kEnd, kHome, kEnd, kPgUp});
  auto status = [&](size_t k) {
    std::string shot = shots.at(k);
    shot.pop_back();
    return shot.substr(shot.rfind('\n') + 1);
  };
  const std::string prefix = "  File : LIST.EXE                Press F1 for Help                 Line : ";
  EXPECT_EQ(status(2), prefix + "100001");
  EXPECT_EQ(status(3), prefix + "   25");
  EXPECT_EQ(status(4), prefix + "100001");
  EXPECT_EQ(status(5), prefix + "99979");
}

}  // namespace
}  // namespace felm::viewer_test
