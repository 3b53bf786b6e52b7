#include "lists/leftover_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "testing/test_host.h"

namespace felm {
namespace {

TEST(LeftoverListsTest, OnlyTheProgramsOwnTemporaryNamesMatch) {
  struct Case {
    const char* entry;
    const char* kind;
    bool matches;
  };
  const Case cases[] = {
      {".ALLFILES.TXT.4242.A.tmp", ".A", true},
      {".allfiles.txt.7.A.tmp", ".A", true},  // the list's name in another case
      {".ALLFILES.TXT.7.A-12.tmp", ".A", true},
      {".ALLFILES.TXT.7.N.tmp", ".A", false},
      {".ALLFILES.TXT.7.HA.tmp", ".A", false},
      {".ALLFILES.TXT.7.HA.tmp", ".HA", true},
      {".ALLFILES.TXT.A.tmp", ".A", false},  // no process id
      {".ALLFILES.TXT.7x.A.tmp", ".A", false},
      {".ALLFILES.TXT.7.A-.tmp", ".A", false},
      {".ALLFILES.TXT.7.A-1x.tmp", ".A", false},
      {".ALLFILES.TXT.7.A.tmp.bak", ".A", false},
      {".ALLFILES.TXT.7.A.TMP", ".A", false},
      {"ALLFILES.TXT.7.A.tmp", ".A", false},
      {"x.ALLFILES.TXT.7.A.tmp", ".A", false},
      {".ALLFILES.TXT7.A.tmp", ".A", false},
      {".NEWFILES.TXT.7.A.tmp", ".A", false},
      {".ALLFILES.TXT", ".A", false},
      {"ALLFILES.TXT", ".A", false},
      // The web site's hidden directory has no kind.
      {".ALLFILES.TXT.7.tmp", "", true},
      {".ALLFILES.TXT.7-2.tmp", "", true},
      {".ALLFILES.TXT.7.A.tmp", "", false},
      {".ALLFILES.TXT..tmp", "", false},
      {".ALLFILES.TXT.7-.tmp", "", false},
  };
  for (const Case& c : cases) {
    long id = 0;
    EXPECT_EQ(IsLeftoverListName(c.entry, "ALLFILES.TXT", c.kind, &id), c.matches) << c.entry;
    if (c.matches) {
      EXPECT_EQ(id, std::string(c.entry).find(".4242.") != std::string::npos ? 4242 : 7);
    }
  }
}

TEST(LeftoverListsTest, RemovesOnlyLeftoverFilesOfTheList) {
  testing::TestHost t;
  const char* const gone[] = {"LISTS/.ALLFILES.TXT.4242.A.tmp", "LISTS/.allfiles.txt.9.A-3.tmp"};
  const char* const kept[] = {"LISTS/ALLFILES.TXT", "LISTS/.ALLFILES.TXT.4242.N.tmp",
                              "LISTS/.OTHER.TXT.1.A.tmp", "LISTS/.ALLFILES.TXT.1.A.tmp.keep"};
  for (const char* file : gone) t.WriteFile(file, "left by a killed run");
  for (const char* file : kept) t.WriteFile(file, "someone's");
  // Another board's run writing a web copy of the same name right now.
  t.environment().set_running({77});
  t.WriteFile("LISTS/.ALLFILES.TXT.77.A.tmp", "being written");
  // A directory or a FIFO of that name is not the program's.
  t.MakeDir("LISTS/.ALLFILES.TXT.5.A.tmp");
  ASSERT_EQ(mkfifo(t.Path("LISTS/.ALLFILES.TXT.6.A.tmp").c_str(), 0600), 0);

  RemoveLeftoverLists(t.files(), t.environment(), t.Path("LISTS/") + "ALLFILES.TXT", ".A");
  EXPECT_EQ(t.ReadFile("LISTS/.ALLFILES.TXT.77.A.tmp"), "being written");
  for (const char* file : gone) EXPECT_FALSE(t.Exists(file)) << file;
  for (const char* file : kept) EXPECT_EQ(t.ReadFile(file), "someone's") << file;
  EXPECT_TRUE(std::filesystem::is_directory(t.Path("LISTS/.ALLFILES.TXT.5.A.tmp")));
  EXPECT_TRUE(std::filesystem::is_fifo(t.Path("LISTS/.ALLFILES.TXT.6.A.tmp")));

  // A list in the current directory, named with a DOS drive-less path.
  t.WriteFile(".LIST.TXT.3.N.tmp", "left");
  RemoveLeftoverLists(t.files(), t.environment(), "LIST.TXT", ".N");
  EXPECT_FALSE(t.Exists(".LIST.TXT.3.N.tmp"));
}

// The hidden directories of web sites beside "www/site": only real
// directories of ended runs (or of this process id) that hold the mark go,
// and a link inside one is removed, not followed.
TEST(LeftoverListsTest, RemovesOnlyHiddenSitesOfEndedRuns) {
  testing::TestHost t;
  t.environment().set_running({77});
  t.WriteFile("outside/keep.txt", "keep");
  t.WriteFile("elsewhere/.felm-site", "mark");
  struct Case {
    const char* name;
    bool marked;
    bool gone;
  };
  const Case directories[] = {
      {"www/.site.9.tmp", true, true},       // killed
      {"www/.site.4242-2.tmp", true, true},  // an earlier run with this id
      {"www/.SITE.9.tmp", true, true},       // the site's name in another case
      {"www/.site.77.tmp", true, false},     // still running
      {"www/.site.8.tmp", false, false},     // no mark: not the program's
      {"www/.other.9.tmp", true, false},    {"www/.site.9.x.tmp", true, false},
  };
  for (const Case& c : directories) {
    t.MakeDir(c.name);
    t.WriteFile(std::string(c.name) + "/area-1.html", "page");
    if (c.marked) t.WriteFile(std::string(c.name) + "/.felm-site", "mark");
  }
  ASSERT_EQ(symlink(t.Path("outside").c_str(), t.Path("www/.site.9.tmp/link").c_str()), 0);
  ASSERT_EQ(symlink(t.Path("elsewhere").c_str(), t.Path("www/.site.10.tmp").c_str()), 0);
  t.MakeDir("www/.site.11.tmp");
  ASSERT_EQ(symlink(t.Path("elsewhere/.felm-site").c_str(),
                    t.Path("www/.site.11.tmp/.felm-site").c_str()),
            0);
  t.WriteFile("www/.site.12.tmp", "a file");

  RemoveLeftoverSites(t.files(), t.environment(), "www/site/", ".felm-site");
  for (const Case& c : directories) EXPECT_EQ(t.Exists(c.name), !c.gone) << c.name;
  EXPECT_EQ(t.ReadFile("outside/keep.txt"), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(t.Path("www/.site.10.tmp")));
  EXPECT_EQ(t.ReadFile("elsewhere/.felm-site"), "mark");
  EXPECT_TRUE(t.Exists("www/.site.11.tmp/.felm-site"));
  EXPECT_EQ(t.ReadFile("www/.site.12.tmp"), "a file");
}

}  // namespace
}  // namespace felm
