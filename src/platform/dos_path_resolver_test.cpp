#include "platform/dos_path_resolver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

DriveRoots TestDrives() {
  DriveRoots drives;
  drives['C' - 'A'] = "/srv/c";
  drives['D' - 'A'] = "/data/d/";
  drives['F' - 'A'] = "/srv/c/lists/f";
  return drives;
}

TEST(DosNameToHostPathTest, Table) {
  struct Case {
    std::string name;
    const char* current;
    const char* path;  // nullptr: the name does not resolve
    int error;
  };
  const Case cases[] = {
      // Drives, either case of letter, either separator.
      {"C:\\RA\\CONFIG.RA", "/home", "/srv/c/RA/CONFIG.RA", 0},
      {"c:/ra/config.ra", "/home", "/srv/c/ra/config.ra", 0},
      {"D:\\X", "/", "/data/d/X", 0},
      {"C:\\LISTS\\", "/home", "/srv/c/LISTS/", 0},
      {"C:\\", "/home", "/srv/c/", 0},
      // A drive without a separator: the current directory when it lies on
      // the drive, else the drive's root.
      {"C:ALLFILES.TXT", "/srv/c/lists", "/srv/c/lists/ALLFILES.TXT", 0},
      {"C:ALLFILES.TXT", "/home", "/srv/c/ALLFILES.TXT", 0},
      {"C:ALLFILES.TXT", "/srv/cx", "/srv/c/ALLFILES.TXT", 0},
      {"C:", "/srv/c/lists", "/srv/c/lists", 0},
      // Unmapped drives.
      {"E:\\X", "/home", nullptr, dos::kPathNotFound},
      {"e:X", "/home", nullptr, dos::kPathNotFound},
      // "\" names lie under the current drive's root, the longest mapping
      // holding the current directory, or the host root.
      {"\\RA\\CONFIG.RA", "/srv/c/lists", "/srv/c/RA/CONFIG.RA", 0},
      {"\\RA\\CONFIG.RA", "/home", "/RA/CONFIG.RA", 0},
      {"\\A", "/srv/c/lists/f/x", "/srv/c/lists/f/A", 0},
      // "/" names are host paths.
      {"/srv/bbs/ra/FILES.RA", "/srv/c/lists", "/srv/bbs/ra/FILES.RA", 0},
      {"/srv//bbs/./ra/", "/home", "/srv/bbs/ra/", 0},
      // Relative names.
      {"LISTS\\ALL.TXT", "/home/u", "/home/u/LISTS/ALL.TXT", 0},
      {"..\\X", "/home/u", "/home/X", 0},
      {".\\A\\.\\B", "/home/u", "/home/u/A/B", 0},
      // ".." stops at the drive's root.
      {"C:\\..\\..\\X", "/home", "/srv/c/X", 0},
      {"..\\..\\..\\X", "/srv/c/lists", "/srv/c/X", 0},
      {"\\..\\X", "/srv/c/lists", "/srv/c/X", 0},
      {"..\\..\\..\\X", "/home/u", "/X", 0},
      {"", "/home", nullptr, dos::kFileNotFound},
      // A root written with a trailing separator is the same drive: it holds
      // the current directory, and ".." stops at it.
      {"\\..\\..\\tmp\\x", "/data/d/ra", "/data/d/tmp/x", 0},
      {"..\\..\\..\\x", "/data/d/ra", "/data/d/x", 0},
      {"D:RA", "/data/d/lists", "/data/d/lists/RA", 0},
      {"D:\\..\\X", "/", "/data/d/X", 0},
      // A name ends at a zero byte.
      {"C:\\LISTS\\ALL.TXT\0.$A$", "/home", "/srv/c/LISTS/ALL.TXT", 0},
      {std::string("\0X", 2).c_str(), "/home", nullptr, dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    std::string path = "unchanged";
    int error = DosNameToHostPath(c.name, TestDrives(), c.current, &path);
    EXPECT_EQ(error, c.error) << c.name << " in " << c.current;
    if (c.path != nullptr) {
      EXPECT_EQ(path, c.path) << c.name << " in " << c.current;
    }
  }
}

TEST(DosNameToHostPathTest, RootsInEveryFormAreTheSameDrive) {
  for (const char* root : {"/srv/dosc", "/srv/dosc/", "/srv//dosc/.", "/srv/x/../dosc//"}) {
    DriveRoots drives;
    drives['C' - 'A'] = root;
    std::string path;
    ASSERT_EQ(DosNameToHostPath("\\..\\LOG\\..\\..\\X", drives, "/srv/dosc/ra", &path), 0);
    EXPECT_EQ(path, "/srv/dosc/X") << root;
    ASSERT_EQ(DosNameToHostPath("C:..\\Y", drives, "/srv/dosc/ra", &path), 0);
    EXPECT_EQ(path, "/srv/dosc/Y") << root;
  }
}

TEST(DosNameToHostPathTest, RelativeDriveRootIsTakenFromCurrentDirectory) {
  DriveRoots drives;
  drives['C' - 'A'] = "board";
  std::string path;
  ASSERT_EQ(DosNameToHostPath("C:\\RA", drives, "/srv", &path), 0);
  EXPECT_EQ(path, "/srv/board/RA");
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class DosPathResolverTest : public ::testing::Test {
 protected:
  std::string Resolve(const std::string& name) {
    std::string path;
    EXPECT_EQ(resolver_.Resolve(name, &path), 0) << name;
    return path;
  }

  felm::testing::TestHost host_;
  DosPathResolver resolver_{&host_.environment()};
};

TEST_F(DosPathResolverTest, UpperCasedHostPathFindsLowerCaseFiles) {
  host_.WriteFile("srv/bbs/ra/config.ra", "x");
  // The whole path is upper-cased, the temporary directory included.
  EXPECT_EQ(Resolve(Upper(host_.Path("srv/bbs/ra")) + "/CONFIG.RA"),
            host_.Path("srv/bbs/ra/config.ra"));
  EXPECT_EQ(Resolve("SRV\\BBS\\RA\\CONFIG.RA"), host_.Path("srv/bbs/ra/config.ra"));
  EXPECT_EQ(Resolve("Srv\\Bbs\\..\\BBS\\.\\RA\\"), host_.Path("srv/bbs/ra/"));
}

TEST_F(DosPathResolverTest, DriveMappingCaseLookup) {
  host_.WriteFile("board/Ra/Files.Ra", "x");
  host_.SetEnv("FELM_DRIVE_C", host_.Path("board"));
  EXPECT_EQ(Resolve("C:\\RA\\FILES.RA"), host_.Path("board/Ra/Files.Ra"));
  EXPECT_EQ(Resolve("c:\\ra\\files.ra"), host_.Path("board/Ra/Files.Ra"));
  host_.environment().set_current_directory(host_.Path("board/Ra"));
  EXPECT_EQ(Resolve("C:FILES.RA"), host_.Path("board/Ra/Files.Ra"));
  EXPECT_EQ(Resolve("\\ra\\FILES.RA"), host_.Path("board/Ra/Files.Ra"));
}

TEST_F(DosPathResolverTest, NewNamesKeepTheirSpellingUnlessAVariantExists) {
  host_.WriteFile("lists/allfiles.txt", "x");
  // The existing directory's spelling is used, the new file's as written.
  EXPECT_EQ(Resolve("LISTS\\NewFiles.Txt"), host_.Path("lists/NewFiles.Txt"));
  EXPECT_EQ(Resolve("LISTS\\ALLFILES.TXT"), host_.Path("lists/allfiles.txt"));
  // Below a missing directory everything stays as written.
  EXPECT_EQ(Resolve("NEW\\DIR\\X.TXT"), host_.Path("NEW/DIR/X.TXT"));
  // A file that appears later is found on the next lookup.
  host_.WriteFile("lists/newfiles.txt", "x");
  EXPECT_EQ(Resolve("LISTS\\NEWFILES.TXT"), host_.Path("lists/newfiles.txt"));
}

TEST_F(DosPathResolverTest, CachedListingSeesLaterChanges) {
  host_.WriteFile("fdb/fdb1.hdr", "x");
  // An old directory time lets the listing be cached.
  timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host_.Path("fdb").c_str(), old_times, 0), 0);
  EXPECT_EQ(Resolve("FDB\\FDB1.HDR"), host_.Path("fdb/fdb1.hdr"));
  EXPECT_EQ(Resolve("FDB\\FDB2.HDR"), host_.Path("fdb/FDB2.HDR"));
  host_.WriteFile("fdb/fdb2.hdr", "x");
  EXPECT_EQ(Resolve("FDB\\FDB2.HDR"), host_.Path("fdb/fdb2.hdr"));
}

TEST_F(DosPathResolverTest, ExactSpellingWinsOverVariants) {
  host_.WriteFile("a/files.ra", "1");
  host_.WriteFile("a/FILES.RA", "2");
  host_.WriteFile("a/Files.Ra", "3");
  EXPECT_EQ(Resolve("a\\files.ra"), host_.Path("a/files.ra"));
  EXPECT_EQ(Resolve("a\\Files.Ra"), host_.Path("a/Files.Ra"));
  // No exact match: the variant that sorts first, whatever the directory
  // order.
  EXPECT_EQ(Resolve("a\\fILES.RA"), host_.Path("a/FILES.RA"));
  EXPECT_EQ(Resolve("A\\files.ra"), host_.Path("a/files.ra"));
}

TEST_F(DosPathResolverTest, UnmappedDriveFails) {
  std::string path = "unchanged";
  EXPECT_EQ(resolver_.Resolve("Q:\\X", &path), dos::kPathNotFound);
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(resolver_.DriveRoot(17), "");
  EXPECT_EQ(resolver_.DriveRoot(0), "");
}

// The current directory comes from the host with links resolved; a drive
// mapped through a link and written with a trailing separator still holds
// it, so "\\" names stay on the drive.
TEST_F(DosPathResolverTest, DriveThroughLinkWithTrailingSeparatorHoldsTheCurrentDirectory) {
  host_.MakeDir("dosc/ra");
  std::string real = std::filesystem::canonical(host_.Path("dosc")).string();
  ASSERT_EQ(symlink(real.c_str(), host_.Path("link").c_str()), 0);
  host_.SetEnv("FELM_DRIVE_C", host_.Path("link") + "/");
  host_.environment().set_current_directory(real + "/ra");
  EXPECT_EQ(resolver_.DriveRoot(3), real);
  EXPECT_EQ(Resolve("\\..\\..\\tmp\\x"), real + "/tmp/x");
  EXPECT_EQ(Resolve("..\\..\\..\\x"), real + "/x");
}

}  // namespace
}  // namespace felm
