/*
 * Checks the path helpers against tables of inputs and expected texts. The built strings sit
 * around the limits: 79 characters for a whole path and 67 for its directory.
 */
#include "support/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

// The pointers own nothing, so a std::string behind them has to outlive the table.
struct PathCase {
  const char* path;
  const char* expected;
};

TEST(PathsTest, AddBackslash) {
  const PathCase cases[] = {
      {"", "\\"},
      {"C:\\LISTS", "C:\\LISTS\\"},
      {"C:\\LISTS\\", "C:\\LISTS\\"},
      {"/srv/bbs/ra", "/srv/bbs/ra\\"},
      {"/srv/bbs/ra/", "/srv/bbs/ra/"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.path), c.expected) << c.path;
}

// 78 characters leave room for the backslash and 79 leave none; 90 are cut to 79 first and so get
// none either.
TEST(PathsTest, AddBackslashKeepsTheCapacity) {
  EXPECT_EQ(AddBackslash(std::string(78, 'a')), std::string(78, 'a') + "\\");
  EXPECT_EQ(AddBackslash(std::string(79, 'a')), std::string(79, 'a'));
  EXPECT_EQ(AddBackslash(std::string(90, 'a')), std::string(79, 'a'));
}

// PATH directories of the host may be longer than a DOS path.
TEST(PathsTest, JoinPathKeepsWholeNames) {
  const std::string long_directory = "/opt/" + std::string(90, 'd');
  const std::string long_name = long_directory + "\\ZIP";
  const PathCase cases[] = {
      {"C:\\BIN", "C:\\BIN\\ZIP"},
      {"C:\\BIN\\", "C:\\BIN\\ZIP"},
      {"/usr/bin/", "/usr/bin/ZIP"},
      {long_directory.c_str(), long_name.c_str()},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.path, "ZIP"), c.expected) << c.path;
}

TEST(PathsTest, RemoveBackslash) {
  const PathCase cases[] = {
      {"C:\\", "C:"},
      {"", ""},
      {"\\", ""},
      {"C:\\LISTS", "C:\\LISTS"},
      {"/srv/ra/", "/srv/ra"},
      {"C:\\A\\\\", "C:\\A\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveBackslash(c.path), c.expected) << c.path;
  // The cut to 79 characters already drops the backslash. A letter is then last, and nothing more
  // is removed.
  EXPECT_EQ(RemoveBackslash(std::string(79, 'a') + "\\"), std::string(79, 'a'));
}

TEST(PathsTest, SplitPath) {
  // Covers a drive without a separator, mixed separators, and paths that lack a name, an extension
  // or both. "LONGFILENAME.TEXT" shows both short limits: 8 characters for the name, and 4 for the
  // extension with its dot.
  const struct {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\LISTS\\ALLFILES.TXT", "C:\\LISTS\\", "ALLFILES", ".TXT"},
      {"C:FOO.BAR", "C:", "FOO", ".BAR"},
      {"README", "", "README", ""},
      {"LONGFILENAME.TEXT", "", "LONGFILE", ".TEX"},
      {"A.B.C", "", "A", ".B.C"},
      {"/srv/bbs/ra/FELM.EXE", "/srv/bbs/ra/", "FELM", ".EXE"},
      {"C:\\RA/files\\LIST", "C:\\RA/files\\", "LIST", ""},
      {"/srv/ra.d/LIST", "/srv/ra.d/", "LIST", ""},
      {"C:\\LISTS\\", "C:\\LISTS\\", "", ""},
      {".CFG", "", "", ".CFG"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

// The directory has 3 + 70 + 1 = 74 characters and loses its last 7, the closing backslash among
// them. Name and extension stay whole because the path is split before its parts are cut.
TEST(PathsTest, SplitPathCutsEachPartOnItsOwn) {
  std::string long_directory = "C:\\" + std::string(70, 'D') + "\\";
  PathParts parts = SplitPath(long_directory + "NAME.TXT");
  EXPECT_EQ(parts.directory, long_directory.substr(0, 67));
  EXPECT_EQ(parts.name, "NAME");
  EXPECT_EQ(parts.extension, ".TXT");
}

TEST(PathsTest, DirectoryPart) {
  EXPECT_EQ(DirectoryPart("C:\\RA\\FELM.EXE"), "C:\\RA\\");
  EXPECT_EQ(DirectoryPart("/usr/local/bin/felm"), "/usr/local/bin/");
  EXPECT_EQ(DirectoryPart("FELM.EXE"), "");
  // The path is cut to 79 characters before its directory is taken.
  EXPECT_EQ(DirectoryPart(std::string(79, 'a') + "\\X"), "");
  // These 72 characters pass the first cut whole. The directory of 71 is then cut to 67, which
  // takes its separator away.
  EXPECT_EQ(DirectoryPart(std::string(70, 'd') + "\\X"), std::string(67, 'd'));
}

TEST(PathsTest, Separators) {
  EXPECT_TRUE(HasPathSeparator("a/b"));
  EXPECT_TRUE(HasPathSeparator("a\\b"));
  // A drive colon ends the directory for SplitPath, but it is not a separator.
  EXPECT_FALSE(HasPathSeparator("C:FOO"));
  EXPECT_EQ(LastSeparator("a\\b/c"), 3u);
  EXPECT_EQ(LastSeparator("abc"), std::string::npos);
}

}  // namespace
}  // namespace felm
