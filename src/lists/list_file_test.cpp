#include "lists/list_file.h"

#include <sys/stat.h>
#include <unistd.h>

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
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  list.WriteLine("new");
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
  EXPECT_EQ(list.Publish(), 0);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "new\r\n");
  EXPECT_FALSE(host_.Exists(".LIST.TXT.1.A.tmp"));
}

// The host ends a name at a zero byte; cut anywhere later, the temporary
// name would be the list itself, and a run that stops would delete it.
TEST_F(ListFileTest, NameIsCutAtAZeroByteBeforeTheSuffix) {
  host_.WriteFile("LIST.TXT", "old");
  ListFile list(&host_.files(), &io_, std::string("LIST.TXT\0X", 10), "A");
  EXPECT_EQ(list.target(), "LIST.TXT");
  EXPECT_EQ(list.temp_name(), ".LIST.TXT.A.tmp");
  list.Create();
  list.Discard();
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
}

TEST_F(ListFileTest, WritesGoOnWhileAnotherCodeIsPending) {
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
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
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  host_.files().FailWritesAfter(10);
  for (int i = 0; i < 20000; ++i) list.WriteLine("a line of the list");
  EXPECT_EQ(list.Publish(), dos::kDiskWriteError);
  EXPECT_TRUE(io_.ok());
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
  EXPECT_FALSE(host_.Exists(".LIST.TXT.1.A.tmp"));
}

TEST_F(ListFileTest, FailureOnCloseIsNotPublished) {
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  list.WriteLine("short");
  host_.files().FailWritesAfter(0);  // the buffered text goes out at the close
  EXPECT_NE(list.Publish(), 0);
  EXPECT_FALSE(host_.Exists("LIST.TXT"));
  EXPECT_FALSE(host_.Exists(".LIST.TXT.1.A.tmp"));
}

TEST_F(ListFileTest, DiscardedOrAbandonedListsLeaveNothing) {
  host_.WriteFile("LIST.TXT", "old");
  {
    ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
    list.Create();
    list.WriteLine("half");
    EXPECT_TRUE(host_.Exists(".LIST.TXT.1.A.tmp"));
  }
  EXPECT_FALSE(host_.Exists(".LIST.TXT.1.A.tmp"));
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  list.Discard();
  list.Discard();
  EXPECT_NE(list.Publish(), 0);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "old");
}

// A link planted at the temporary name, at the name of earlier versions
// or a leftover file there redirects nothing and is left as it was.
TEST_F(ListFileTest, PlantedNamesNeitherRedirectNorGetRemoved) {
  host_.WriteFile("victim", "precious");
  ASSERT_EQ(symlink(host_.Path("victim").c_str(), host_.Path(".LIST.TXT.1.A.tmp").c_str()), 0);
  ASSERT_EQ(symlink(host_.Path("victim").c_str(), host_.Path("LIST.TXT.$A$").c_str()), 0);
  host_.WriteFile(".LIST.TXT.1.A-1.tmp", "leftover");
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  EXPECT_EQ(list.temp_name(), ".LIST.TXT.1.A-2.tmp");
  list.WriteLine("new list");
  EXPECT_EQ(list.Publish(), 0);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "new list\r\n");
  EXPECT_EQ(host_.ReadFile("victim"), "precious");
  EXPECT_EQ(host_.ReadFile(".LIST.TXT.1.A-1.tmp"), "leftover");
  struct stat st;
  EXPECT_EQ(lstat(host_.Path(".LIST.TXT.1.A.tmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ListFileTest, AnAbandonedListNeverRemovesAFileItDidNotCreate) {
  host_.WriteFile("victim", "precious");
  ASSERT_EQ(symlink(host_.Path("victim").c_str(), host_.Path(".LIST.TXT.1.A.tmp").c_str()), 0);
  {
    ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
    list.Create();
    list.Discard();
  }
  struct stat st;
  EXPECT_EQ(lstat(host_.Path(".LIST.TXT.1.A.tmp").c_str(), &st), 0);
  EXPECT_FALSE(host_.Exists(".LIST.TXT.1.A-1.tmp"));
}

// The list a web server reads through a link, with its own mode: the link
// stays, the target gets the new text and keeps its mode.
TEST_F(ListFileTest, ReplacedListKeepsItsLinkAndItsPermissions) {
  host_.MakeDir("www");
  host_.WriteFile("www/ALLFILES.TXT", "old");
  ASSERT_EQ(chmod(host_.Path("www/ALLFILES.TXT").c_str(), 0640), 0);
  ASSERT_EQ(symlink(host_.Path("www/ALLFILES.TXT").c_str(), host_.Path("LIST.TXT").c_str()), 0);
  mode_t old_umask = umask(022);
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  list.WriteLine("new");
  EXPECT_EQ(list.Publish(), 0);
  umask(old_umask);
  struct stat st;
  ASSERT_EQ(lstat(host_.Path("LIST.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(host_.ReadFile("www/ALLFILES.TXT"), "new\r\n");
  ASSERT_EQ(stat(host_.Path("www/ALLFILES.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_gid, getegid());
}

// Run as root (a system cron job), the owner and group of the old list are
// kept too: root:www-data stays root:www-data, not root:root.
TEST_F(ListFileTest, ReplacedListKeepsOwnerAndGroupWhereTheRunMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  host_.WriteFile("LIST.TXT", "old");
  ASSERT_EQ(chown(host_.Path("LIST.TXT").c_str(), 65534, 65534), 0);
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  list.WriteLine("new");
  EXPECT_EQ(list.Publish(), 0);
  struct stat st;
  ASSERT_EQ(stat(host_.Path("LIST.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

// Lines written one at a time and an entry written in one piece reach the
// list and its copy alike; the viewer prefix reaches only the list.
TEST_F(ListFileTest, WholeLinesReachTheListAndItsCopy) {
  struct RecordingCopy : ListCopy {
    void Append(std::string_view bytes) override { text.append(bytes); }
    void AreasToCome(const std::vector<AreaTitle>&) override {}
    void AreaBlockStarts(uint32_t, std::string_view) override {}
    void AreaBlocksEnd() override {}
    std::string text;
  } copy;
  ListFile list(&host_.files(), &io_, "LIST.TXT", "1.A");
  list.Create();
  list.SetCopy(&copy);
  list.WriteBytes("MZ");
  list.WriteLine("head");
  list.WriteLines("entry line 1\r\n   line 2\r\n");
  EXPECT_EQ(list.Publish(), 0);
  EXPECT_EQ(host_.ReadFile("LIST.TXT"), "MZhead\r\nentry line 1\r\n   line 2\r\n");
  EXPECT_EQ(copy.text, "head\r\nentry line 1\r\n   line 2\r\n");
}

}  // namespace
}  // namespace felm
