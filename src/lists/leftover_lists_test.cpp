/*
 * Tests the name check on a table of matching and near-miss names, then the deletion on files made
 * through TestHost. The second test puts leftovers, similar names, a directory and a FIFO side by
 * side, so one call must both remove and spare entries. It ends with a target that has no
 * directory part.
 */
#include "lists/leftover_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // The list's name is compared ignoring case but the ending is not, so ".allfiles.txt" passes
  // while ".TMP" fails.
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
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsLeftoverListName(c.entry, "ALLFILES.TXT", c.kind), c.matches) << c.entry;
}

TEST(LeftoverListsTest, RemovesOnlyLeftoverFilesOfTheList) {
  testing::TestHost t;
  const char* const gone[] = {"LISTS/.ALLFILES.TXT.4242.A.tmp", "LISTS/.allfiles.txt.9.A-3.tmp"};
  const char* const kept[] = {"LISTS/ALLFILES.TXT", "LISTS/.ALLFILES.TXT.4242.N.tmp",
                              "LISTS/.OTHER.TXT.1.A.tmp", "LISTS/.ALLFILES.TXT.1.A.tmp.keep"};
  for (const char* file : gone) t.WriteFile(file, "left by a killed run");
  for (const char* file : kept) t.WriteFile(file, "someone's");
  // A directory or a FIFO of that name is not the program's.
  t.MakeDir("LISTS/.ALLFILES.TXT.5.A.tmp");
  // This name has the right form, so only the regular-file check in RemoveLeftoverLists spares it.
  ASSERT_EQ(mkfifo(t.Path("LISTS/.ALLFILES.TXT.6.A.tmp").c_str(), 0600), 0);

  RemoveLeftoverLists(t.files(), t.Path("LISTS/") + "ALLFILES.TXT", ".A");
  for (const char* file : gone) EXPECT_FALSE(t.Exists(file)) << file;
  // Reading the text back shows that the file is unchanged, not merely present.
  for (const char* file : kept) EXPECT_EQ(t.ReadFile(file), "someone's") << file;
  EXPECT_TRUE(std::filesystem::is_directory(t.Path("LISTS/.ALLFILES.TXT.5.A.tmp")));
  EXPECT_TRUE(std::filesystem::is_fifo(t.Path("LISTS/.ALLFILES.TXT.6.A.tmp")));

  // A list in the current directory, named with a DOS drive-less path.
  t.WriteFile(".LIST.TXT.3.N.tmp", "left");
  // With no separator in the target, "." is listed but the entry is deleted by its bare name.
  RemoveLeftoverLists(t.files(), "LIST.TXT", ".N");
  EXPECT_FALSE(t.Exists(".LIST.TXT.3.N.tmp"));
}

}  // namespace
}  // namespace felm
