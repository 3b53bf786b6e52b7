/*
 * Checks MoveFile and CopyFile on files in a test host's directories, with chosen operations made
 * to fail. A move between file systems is staged by letting the first Replace report
 * kNotSameDevice, which sends MoveFile down its copy path; further faults then strike inside that
 * path. Results are read back from the directories, so a leftover file shows up as well as wrong
 * contents.
 */
#include "support/guarded_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class GuardedFilesTest : public ::testing::Test {
 protected:
  GuardedFilesTest() {
    t_.WriteFile("LISTS/ALLFILES.TXT", kList);
    t_.MakeDir("AREA");
  }

  // The names in a directory, hidden ones included.
  std::vector<std::string> Names(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(t_.Path(relative))) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  int Move(const std::string& from, const std::string& to) {
    return MoveFile(t_.files(), io_, from, to);
  }

  // With full reads of 1 << 20 bytes, the copy takes three whole pieces and a last one of 2 bytes.
  const std::string kList = std::string(3 << 20, 'L') + "\r\n";  // more than one copy piece
  testing::TestHost t_;
  IoStatus io_;
};

TEST_F(GuardedFilesTest, MoveReplacesAnOlderFileInOneStep) {
  t_.WriteFile("AREA/ALLFILES.TXT", "last night's list");
  // The move is asked for with DOS separators and checked with host ones; both must reach the same
  // files.
  EXPECT_EQ(Move("LISTS\\ALLFILES.TXT", "AREA\\ALLFILES.TXT"), 0);
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), kList);
  EXPECT_FALSE(t_.Exists("LISTS/ALLFILES.TXT"));
  // No delete of the old file ever left the name empty.
  EXPECT_EQ(t_.files().operation_count(FsOperation::kDelete), 0);
  EXPECT_TRUE(io_.ok());
}

TEST_F(GuardedFilesTest, MoveAcrossFileSystemsCopiesThenDeletesTheSource) {
  t_.WriteFile("AREA/ALLFILES.TXT", "last night's list");
  // Just the first Replace fails. The second, which puts the finished temporary file over the
  // destination, goes through.
  t_.files().FailOperation(1, dos::kNotSameDevice, {FsOperation::kReplace, std::string()});
  EXPECT_EQ(Move("LISTS/ALLFILES.TXT", "AREA/ALLFILES.TXT"), 0);
  EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), kList);
  EXPECT_FALSE(t_.Exists("LISTS/ALLFILES.TXT"));
  EXPECT_EQ(Names("AREA"), std::vector<std::string>{"ALLFILES.TXT"});
  EXPECT_EQ(t_.files().operation_count(FsOperation::kSync), 1) << "the copy reached the disk";
}

// Write, flush and read faults strike during the copy, where CopyInto deletes the temporary file.
// A failing second Replace comes after a complete copy, and MoveAcrossFileSystems has to delete it
// then.
TEST_F(GuardedFilesTest, FailedCopyAcrossFileSystemsLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    FsOperation failing;
    int code;
  };
  const Case cases[] = {
      {"disk full while copying", FsOperation::kWrite, dos::kDiskWriteError},
      {"flush fails", FsOperation::kSync, dos::kWriteFault},
      {"source unreadable", FsOperation::kRead, dos::kReadFault},
      {"rename over the destination fails", FsOperation::kReplace, dos::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_.WriteFile("AREA/ALLFILES.TXT", "last night's list");
    // Faults set for the previous row must not reach this one. The source is written once, by the
    // fixture, so each row also relies on the earlier ones having left it alone.
    t_.files().ClearFaults();
    t_.files().FailOperation(1, dos::kNotSameDevice, {FsOperation::kReplace, std::string()});
    // The first Replace is the plain move; a failing one here is the second.
    t_.files().FailOperation(c.failing == FsOperation::kReplace ? 2 : 1, c.code, {c.failing, ""});
    EXPECT_EQ(Move("LISTS/ALLFILES.TXT", "AREA/ALLFILES.TXT"), c.code);
    EXPECT_EQ(t_.ReadFile("LISTS/ALLFILES.TXT"), kList);
    EXPECT_EQ(t_.ReadFile("AREA/ALLFILES.TXT"), "last night's list");
    EXPECT_EQ(Names("AREA"), std::vector<std::string>{"ALLFILES.TXT"});
    EXPECT_TRUE(io_.ok());
  }
}

TEST_F(GuardedFilesTest, TemporaryFileLeftByAnEndedRunIsReplaced) {
  // This is the name TemporaryName makes for the destination. Opening it with kCreateNew gives
  // kFileExists, upon which the move deletes it and copies once more.
  t_.WriteFile("AREA/.ALLFILES.TXT.$M$", "half a copy");
  t_.files().FailOperation(1, dos::kNotSameDevice, {FsOperation::kReplace, std::string()});
  EXPECT_EQ(Move("LISTS/ALLFILES.TXT", "AREA/ALLFILES.TXT"), 0);
  EXPECT_EQ(Names("AREA"), std::vector<std::string>{"ALLFILES.TXT"});
}

// Letter case and backslashes are left to HostPath to resolve, while lexically_normal makes "//"
// equal to "/". The names must compare equal before any Replace is tried.
TEST_F(GuardedFilesTest, OneHostFileUnderTwoNamesStaysPut) {
  for (const char* other : {"lists/allfiles.txt", "LISTS\\ALLFILES.TXT", "LISTS//ALLFILES.TXT"}) {
    EXPECT_EQ(Move("LISTS/ALLFILES.TXT", other), 0) << other;
    EXPECT_EQ(t_.ReadFile("LISTS/ALLFILES.TXT"), kList) << other;
  }
}

// A missing source and a missing destination directory give different codes, and the second
// failure must not cost the source.
TEST_F(GuardedFilesTest, MissingFileOrDirectory) {
  EXPECT_EQ(Move("LISTS/NEWFILES.TXT", "AREA/NEWFILES.TXT"), dos::kFileNotFound);
  EXPECT_EQ(Move("LISTS/ALLFILES.TXT", "GONE/ALLFILES.TXT"), dos::kPathNotFound);
  EXPECT_EQ(t_.ReadFile("LISTS/ALLFILES.TXT"), kList);
  EXPECT_TRUE(io_.ok());
}

TEST_F(GuardedFilesTest, LongHostNamesAreNotCut) {
  const std::string name = "ALLFILES-OF-THE-BOARD-WITH-A-NAME-LONGER-THAN-DOS-EVER-SAW.TXT";
  t_.WriteFile("LISTS/" + name, "list");
  const std::string to = t_.Path("AREA/" + name);
  // Guards the test itself: a path of 79 characters or fewer would prove nothing about cutting.
  ASSERT_GT(to.size(), 79u);
  EXPECT_EQ(Move(t_.Path("LISTS/" + name), to), 0);
  EXPECT_EQ(t_.ReadFile("AREA/" + name), "list");
}

TEST_F(GuardedFilesTest, CopyFile) {
  EXPECT_EQ(CopyFile(t_.files(), io_, "LISTS/ALLFILES.TXT", "AREA/COPY.TXT"), 0);
  EXPECT_EQ(t_.ReadFile("AREA/COPY.TXT"), kList);
  // FULL.TXT has already been created when a write fails, so its absence below shows that CopyInto
  // removed it.
  t_.files().FailWritesAfter(1000);
  EXPECT_EQ(CopyFile(t_.files(), io_, "LISTS/ALLFILES.TXT", "AREA/FULL.TXT"),
            dos::kDiskWriteError);
  EXPECT_FALSE(t_.Exists("AREA/FULL.TXT"));
  EXPECT_EQ(t_.ReadFile("LISTS/ALLFILES.TXT"), kList);
  EXPECT_TRUE(io_.ok());
}

}  // namespace
}  // namespace felm
