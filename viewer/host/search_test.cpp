// Search, search again and Next area on a screen in memory.
#include <gtest/gtest.h>

#include <string>

#include "viewer_test_support.h"

namespace felm::viewer_test {
namespace {

// 200 numbered lines; "zebra" on lines 50 and 120, an area title on lines 1,
// 60 and 150 (the way the lists write it).
std::string ZooList() {
  std::string text;
  for (int i = 1; i <= 200; ++i) {
    std::string line = "Entry " + std::to_string(i);
    if (i == 50) line = "  a Zebra crossing";
    if (i == 120) line = "ZEBRA again";
    if (i == 1 || i == 60 || i == 150) line = " \xB3 Area  # " + std::to_string(i) + " : Files";
    if (i == 90) line = "area  # lower case is no area";
    text += line + "\r\n";
  }
  return text;
}

class SearchTest : public ::testing::Test {
 protected:
  void Page(std::vector<unsigned> keys) {
    ListSpec layout;
    layout.text = ZooList();
    keys.insert(keys.begin(), kEnter);
    session_.host.Keys(keys);
    EXPECT_EQ(session_.Run(dir_.Write("LIST.EXE", ViewerFile(layout))), 0);
  }
  std::string Row2(size_t k) { return session_.second_rows.at(k + 1); }
  std::vector<unsigned> Then(std::vector<unsigned> a, const std::vector<unsigned>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  VirtualViewerHost& host() { return session_.host; }

  TempDir dir_;
  Session session_;
};

TEST_F(SearchTest, HitBecomesTheTopRowWithTheStringHighlighted) {
  Page(Then({kS}, Typed("zebra")));
  // The key waits: 0 the pager, 1 the prompt's first character ... 6 the
  // pager after the search.
  EXPECT_EQ(Row2(1), " Enter searchstring:");
  const std::string after = session_.shots.back();
  EXPECT_EQ(after.substr(after.find('\n') + 1, 18), "  a ZEBRA crossing");
  EXPECT_EQ(host().Attribute(5, 2), 0xCE);
  EXPECT_EQ(host().Attribute(9, 2), 0xCE);
  EXPECT_EQ(host().Attribute(10, 2), 0x07);
  EXPECT_EQ(host().RowText(3), "Entry 51");
  EXPECT_EQ(host().beeps(), 0);
}

TEST_F(SearchTest, SearchAgainContinuesBelowTheMatch) {
  Page(Then(Then({kS}, Typed("zebra")), {kL, kL, kQ}));
  // Key waits: 0 introduction, 1 pager, 2-7 the prompt, 8 pager (line 50
  // on top), 9 pager after L, 10 the message of the second L, 11 pager.
  const std::vector<std::string>& rows = session_.second_rows;
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[8], "  a ZEBRA crossing");
  EXPECT_EQ(rows[9], "ZEBRA again");
  EXPECT_NE(session_.shots[10].find("\n Searchstring not found! Press a key...\n"),
            std::string::npos);
  // After the miss the page is back at line 120.
  EXPECT_EQ(host().RowText(2), "ZEBRA again");
  EXPECT_EQ(host().beeps(), 1);
}

TEST_F(SearchTest, MissShowsTheMessageThenRestoresThePage) {
  Page(Then(Then({kPgDn, kS}, Typed("giraffe")), {kQ}));
  const std::string& message_wait = session_.shots.at(11);
  EXPECT_NE(message_wait.find("\n Searchstring not found! Press a key...\n"), std::string::npos);
  EXPECT_EQ(host().beeps(), 1);
  EXPECT_EQ(host().RowText(2), "Entry 24");
  EXPECT_EQ(host().RowText(24), "Entry 46");
}

TEST_F(SearchTest, EmptyStringOrEscRedrawsAndLRemembersNothing) {
  Page({kS, kEnter, kS, 'z', kEsc, kL, kEnter});
  const std::vector<std::string>& rows = session_.second_rows;
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[3], " \xB3 Area  # 1 : Files");
  // L without a remembered string asks as S does.
  EXPECT_EQ(rows[7], " Enter searchstring:");
  EXPECT_EQ(rows[8], " \xB3 Area  # 1 : Files");
  EXPECT_EQ(host().beeps(), 0);
}

TEST_F(SearchTest, TypingEditsTheString) {
  Page(Then({kS, 'x', 'y', kBackspace, kBackspace, kBackspace}, Typed("ZEB")));
  EXPECT_EQ(host().RowText(2).substr(0, 7), "  a ZEB");
}

// A key stops the scan of S and of N; it ends as a scan without a match
// does: the message, a beep, one key, the page as it was.
TEST_F(SearchTest, KeyDuringTheScanStopsItWithTheMissMessage) {
  struct Case {
    std::vector<unsigned> keys;
    std::string message;
  } cases[] = {
      {Then({kS}, Typed("nowhere")), " Searchstring not found! Press a key..."},
      {{kN}, " No more areas! Press a key..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ListSpec layout;
    layout.text = ZooList();
    TempDir dir;
    Session session;
    session.host.Keys(Then({kEnter, kPgDn, kPgDn, kPgDn, kPgDn, kPgDn, kPgDn}, c.keys));
    session.host.PressDuring(kQ);
    session.host.Keys({kQ, kUp});
    session.Run(dir.Write("LIST.EXE", ViewerFile(layout)));
    // The scan from line 140 stopped at its first key test; the message
    // waited for the second Q; Up then moved the page that was restored
    // (line 139 on top) one line back.
    const std::vector<std::string>& message_wait = session.screens.at(session.screens.size() - 3);
    EXPECT_EQ(message_wait[23], c.message);
    EXPECT_EQ(message_wait[1].substr(58), "Searching line   144");
    EXPECT_EQ(session.host.beeps(), 1);
    EXPECT_EQ(session.host.RowText(2), "Entry 138");
  }
}

TEST_F(SearchTest, NextAreaFindsTheExactAreaTextBelowTheTopRow) {
  Page({kN, kN, kN, kQ});
  EXPECT_EQ(Row2(1), " \xB3 Area  # 60 : Files");
  EXPECT_EQ(Row2(2), " \xB3 Area  # 150 : Files");
  // The third N found no further area: the message showed until Q, and the
  // scan showed its progress as a search does.
  EXPECT_EQ(Row2(3), " \xB3 Area  # 150 : Files" + std::string(36, ' ') + "Searching line   192");
  EXPECT_EQ(session_.shots.at(4).find(" No more areas! Press a key...") != std::string::npos, true);
  EXPECT_EQ(host().beeps(), 1);
  EXPECT_EQ(host().RowText(2), " \xB3 Area  # 150 : Files");
}

}  // namespace
}  // namespace felm::viewer_test
