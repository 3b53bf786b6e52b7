#include "lists/list_file.h"

#include <gtest/gtest.h>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class ListFileTest : public ::testing::Test {
 protected:
  testing::TestHost host_;
  IoStatus io_;
};

TEST_F(ListFileTest, PublishReplacesThePreviousList) {
  host_.WriteFile("LIST.TXT", "old");
  ListFile list(&host_.files(), &io_, "LIST.TXT", ".$A$");
  list.Create();
  list.WriteLine("new");
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
  EXPECT_EQ(list.Publish(), 0);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "new\r\n");
  EXPECT_FALSE(host_.Exists("LIST.TXT.$A$"));
}

// The host ends a name at a zero byte; cut anywhere later, the temporary
// name would be the list itself, and a run that stops would delete it.
TEST_F(ListFileTest, NameIsCutAtAZeroByteBeforeTheSuffix) {
  host_.WriteFile("LIST.TXT", "old");
  ListFile list(&host_.files(), &io_, std::string("LIST.TXT\0X", 10), ".$A$");
  EXPECT_EQ(list.target(), "LIST.TXT");
  EXPECT_EQ(list.temp_name(), "LIST.TXT.$A$");
  list.Create();
  list.Discard();
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
}

TEST_F(ListFileTest, WritesGoOnWhileAnotherCodeIsPending) {
  ListFile list(&host_.files(), &io_, "LIST.TXT", ".$A$");
  list.Create();
  io_.Fail(dos::kFileNotFound);  // left by a missing description file
  list.WriteLine("still written");
  // The earlier code stays pending for whoever owns it.
  EXPECT_EQ(io_.pending(), dos::kFileNotFound);
  EXPECT_EQ(list.Publish(), 0);
  EXPECT_EQ(io_.pending(), dos::kFileNotFound);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "still written\r\n");
}

TEST_F(ListFileTest, FailedWriteKeepsThePreviousList) {
  host_.WriteFile("LIST.TXT", "old");
  ListFile list(&host_.files(), &io_, "LIST.TXT", ".$A$");
  list.Create();
  host_.files().FailWritesAfter(10);
  for (int i = 0; i < 20000; ++i) list.WriteLine("a line of the list");
  EXPECT_EQ(list.Publish(), dos::kDiskWriteError);
  EXPECT_TRUE(io_.ok());
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
  EXPECT_FALSE(host_.Exists("LIST.TXT.$A$"));
}

TEST_F(ListFileTest, FailureOnCloseIsNotPublished) {
  ListFile list(&host_.files(), &io_, "LIST.TXT", ".$A$");
  list.Create();
  list.WriteLine("short");
  host_.files().FailWritesAfter(0);  // the buffered text goes out at the close
  EXPECT_NE(list.Publish(), 0);
  EXPECT_FALSE(host_.Exists("LIST.TXT"));
  EXPECT_FALSE(host_.Exists("LIST.TXT.$A$"));
}

TEST_F(ListFileTest, DiscardedOrAbandonedListsLeaveNothing) {
  host_.WriteFile("LIST.TXT", "old");
  {
    ListFile list(&host_.files(), &io_, "LIST.TXT", ".$A$");
    list.Create();
    list.WriteLine("half");
    EXPECT_TRUE(host_.Exists("LIST.TXT.$A$"));
  }
  EXPECT_FALSE(host_.Exists("LIST.TXT.$A$"));
  ListFile list(&host_.files(), &io_, "LIST.TXT", ".$A$");
  list.Create();
  list.Discard();
  list.Discard();
  EXPECT_NE(list.Publish(), 0);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
}

}  // namespace
}  // namespace felm
