/*
 * Checks the directory cache alone and then through its users. The first test drives the map
 * directly; the others resolve names or read files, change the current directory, the drive
 * mapping or the disk in between, and ask for the same name again. An answer left over from before
 * the change would give a wrong path or the wrong file's contents.
 */
#include "platform/resolved_directories.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_path_resolver.h"
#include "testing/test_host.h"

namespace felm {
namespace {

TEST(ResolvedDirectoriesTest, ForgetsTheDirectoryAndEverythingBelowIt) {
  ResolvedDirectories known;
  known.Remember("a", "/srv/bbs");
  known.Remember("b", "/srv/bbs/FDB");
  known.Remember("c", "/srv/bbsx");
  known.Remember("d", "/srv/other");
  // The trailing slash is deliberate: it is stripped before comparing, so "/srv/bbs" itself is
  // forgotten too.
  known.ForgetAt("/srv/bbs/");
  EXPECT_EQ(known.Find("a"), nullptr);
  EXPECT_EQ(known.Find("b"), nullptr);
  ASSERT_NE(known.Find("c"), nullptr);
  EXPECT_EQ(*known.Find("c"), "/srv/bbsx");
  ASSERT_NE(known.Find("d"), nullptr);
  // A file's name forgets no directory.
  known.ForgetAt("/srv/other/ALLFILES.TXT");
  // The file's path is longer than the remembered "/srv/other", so that directory neither equals
  // it nor lies below it.
  EXPECT_NE(known.Find("d"), nullptr);
}

class DirectoryCacheTest : public ::testing::Test {
 protected:
  std::string Resolve(const std::string& name) {
    std::string path;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(resolver_.Resolve(name, &path), 0) << name;
    return path;
  }
  std::string ReadThrough(const std::string& name) {
    std::unique_ptr<FileHandle> file;
    // The marker differs from the contents the tests write, so a failed open cannot pass for a
    // read.
    if (host_.posix_files().Open(name, OpenMode::kRead, &file) != 0) return "<not opened>";
    char buffer[64];
    size_t got = 0;
    file->Read(buffer, sizeof buffer, &got);
    return std::string(buffer, got);
  }

  felm::testing::TestHost host_;
  DosPathResolver resolver_{&host_.environment()};
};

TEST_F(DirectoryCacheTest, RelativeNamesFollowTheCurrentDirectory) {
  host_.WriteFile("one/fdb/FDB1.HDR", "1");
  // The directory is spelt differently here than under "one", so a stale answer shows in the path
  // and not only in the contents.
  host_.WriteFile("two/Fdb/FDB1.HDR", "2");
  host_.environment().set_current_directory(host_.Path("one"));
  EXPECT_EQ(Resolve("FDB\\FDB1.HDR"), host_.Path("one/fdb/FDB1.HDR"));
  host_.environment().set_current_directory(host_.Path("two"));
  EXPECT_EQ(Resolve("FDB\\FDB1.HDR"), host_.Path("two/Fdb/FDB1.HDR"));
  EXPECT_EQ(Resolve("FDB\\"), host_.Path("two/Fdb/"));
}

TEST_F(DirectoryCacheTest, DriveNamesFollowTheDriveMapping) {
  host_.WriteFile("c1/ra/CONFIG.RA", "1");
  host_.WriteFile("c2/RA/CONFIG.RA", "2");
  host_.SetEnv("FELM_DRIVE_C", host_.Path("c1"));
  EXPECT_EQ(Resolve("C:\\RA\\CONFIG.RA"), host_.Path("c1/ra/CONFIG.RA"));
  host_.SetEnv("FELM_DRIVE_C", host_.Path("c2"));
  EXPECT_EQ(Resolve("C:\\RA\\CONFIG.RA"), host_.Path("c2/RA/CONFIG.RA"));
}

TEST_F(DirectoryCacheTest, DirectoryThatAppearsLaterIsFound) {
  // Nothing exists yet, so the name comes back as spelt. That answer must not be remembered, or
  // the lower-case directory made next would be missed.
  EXPECT_EQ(Resolve("LISTS\\ALL.TXT"), host_.Path("LISTS/ALL.TXT"));
  host_.WriteFile("lists/all.txt", "x");
  EXPECT_EQ(Resolve("LISTS\\ALL.TXT"), host_.Path("lists/all.txt"));
}

TEST_F(DirectoryCacheTest, OpenFindsCaseVariantsOfTheFileInAKnownDirectory) {
  host_.WriteFile("board/fdb/hdr/fdb1.hdr", "one");
  host_.WriteFile("board/fdb/hdr/FDB2.HDR", "two");
  std::string board = host_.Path("board");
  // Upper-casing the whole host path forces its directories to be matched without regard to case.
  for (char& c : board) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // This read finds the directory with an exact file name; the next needs a case match for the
  // file within the same directory.
  EXPECT_EQ(ReadThrough(board + "/FDB/HDR/FDB2.HDR"), "two");
  EXPECT_EQ(ReadThrough(board + "/FDB/HDR/FDB1.HDR"), "one");
  EXPECT_EQ(ReadThrough(board + "/FDB/HDR/FDB3.HDR"), "<not opened>");
  // A file that appears in the known directory later is found.
  host_.WriteFile("board/fdb/hdr/fdb3.hdr", "three");
  EXPECT_EQ(ReadThrough(board + "/FDB/HDR/FDB3.HDR"), "three");
}

TEST_F(DirectoryCacheTest, FelmsOwnRenameOfADirectoryIsSeen) {
  host_.WriteFile("lists/old/ALL.TXT", "old");
  host_.WriteFile("lists/NEW/ALL.TXT", "new");
  PosixFileSystem& files = host_.posix_files();
  // Asks for the directory before it exists, so the rename that follows has to make an earlier
  // miss findable.
  EXPECT_EQ(ReadThrough("LISTS\\CUR\\ALL.TXT"), "<not opened>");
  ASSERT_EQ(files.Rename("LISTS\\OLD", "LISTS\\cur"), 0);
  EXPECT_EQ(ReadThrough("LISTS\\CUR\\ALL.TXT"), "old");
  // The known directory moves away and another takes its name.
  ASSERT_EQ(files.Rename("LISTS\\CUR", "LISTS\\GONE"), 0);
  // The newcomer is spelt "Cur" where the old one was "cur", so a path remembered from before the
  // renames would no longer open.
  ASSERT_EQ(files.Rename("LISTS\\NEW", "LISTS\\Cur"), 0);
  EXPECT_EQ(ReadThrough("LISTS\\CUR\\ALL.TXT"), "new");
  EXPECT_EQ(ReadThrough("lists\\gone\\all.txt"), "old");
}

}  // namespace
}  // namespace felm
