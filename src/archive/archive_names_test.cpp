/*
 * Table checks of the string functions that turn an archiver's name and a list's name into an
 * extension, command words, an archive name and a whole command line. They touch no files and
 * start no child, so the names in the tables need not exist. The last test covers
 * ArchiverCommandLine, which builds on ArchiveCommandWord, so a change in the word's spacing shows
 * up in both.
 */
#include "archive/archive_names.h"

#include <gtest/gtest.h>

#include "archive/archiver_command.h"

namespace felm {
namespace {

TEST(ArchiveNamesTest, ExtensionOfTheLastKeyInTheName) {
  struct Case {
    const char* archiver;
    const char* before;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\BIN\\PKZIP.EXE", "", "ZIP"},
      {"arj.exe", "", "ARJ"},
      {"C:\\UTIL\\LHA.EXE", "", "LZH"},
      {"UC2.EXE", "", "UC2"},
      {"SQZ.EXE", "", "SQZ"},
      {"/usr/bin/rar", "", "RAR"},
      {"C:\\ARJ\\PKZIP.EXE", "", "ARJ"},      // ARJ comes after ZIP in the table
      {"/home/lucy/bin/arj", "", "UC2"},      // "LUCY" holds UC
      {"/usr/bin/packer", "ARJ", "ARJ"},      // no key: the earlier extension stays
      {"/usr/bin/packer", "", ""},
  };
  for (const Case& c : cases) {
    // ArchiveExtension overwrites its result at each key that matches, so table order decides and
    // not the place in the name; c.before survives only when nothing matches.
    EXPECT_EQ(ArchiveExtension(c.archiver, c.before), c.extension) << c.archiver;
  }
}

// Each word brings a space on both sides, so two words stand two spaces apart: " m " and " -m "
// before A.ZIP give " m  -m A.ZIP".
TEST(ArchiveNamesTest, CommandWords) {
  struct Case {
    const char* archiver;
    bool move;
    const char* word_and_archive;
  };
  const Case cases[] = {
      {"C:\\BIN\\PKZIP.EXE", false, "A.ZIP"},
      {"C:\\BIN\\PKZIP.EXE", true, " -m A.ZIP"},
      {"C:\\BIN\\ARJ.EXE", false, " a A.ZIP"},
      {"C:\\BIN\\ARJ.EXE", true, " m A.ZIP"},
      {"lha", true, " m A.ZIP"},
      {"uc2", false, " a A.ZIP"},
      {"sqz", true, " m A.ZIP"},
      {"rar", false, " a A.ZIP"},
      {"C:\\ARJ\\PKZIP.EXE", true, " m  -m A.ZIP"},
      {"C:\\ARJ\\PKZIP.EXE", false, " a A.ZIP"},
      {"packer", true, "A.ZIP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveCommandWord(c.archiver, c.move, "A.ZIP"), c.word_and_archive)
        << c.archiver << (c.move ? " move" : " add");
  }
  // The list form carries the bare words without padding, because they become separate arguments
  // of a child started directly.
  EXPECT_EQ(ArchiveCommandWords("C:\\ARJ\\PKZIP.EXE", true),
            (std::vector<std::string>{"m", "-m"}));
}

// The cut is at the first dot after the last separator: ALL.FILES.TXT keeps "ALL." and becomes
// ALL.ZIP, while the dot in BBS.DIR is passed over. An empty extension still leaves the dot.
TEST(ArchiveNamesTest, ArchiveName) {
  struct Case {
    const char* list;
    const char* extension;
    const char* archive;
  };
  const Case cases[] = {
      {"ALLFILES.TXT", "ARJ", "ALLFILES.ARJ"},
      {"LISTS\\NEW.TXT", "LZH", "LISTS\\NEW.LZH"},
      {"ALL.FILES.TXT", "ZIP", "ALL.ZIP"},
      {"ALLFILES", "ZIP", "ALLFILES.ZIP"},
      {"/srv/bbs.d/lists/ALLFILES.TXT", "ZIP", "/srv/bbs.d/lists/ALLFILES.ZIP"},
      {"C:\\BBS.DIR\\ALLFILES", "ZIP", "C:\\BBS.DIR\\ALLFILES.ZIP"},
      {"ALLFILES.TXT", "", "ALLFILES."},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveName(c.list, c.extension), c.archive) << c.list;
}

TEST(ArchiveNamesTest, NamePart) {
  EXPECT_EQ(NamePart("C:\\LISTS\\ALLFILES.TXT"), "ALLFILES.TXT");
  EXPECT_EQ(NamePart("/srv/lists/ALLFILES.ZIP"), "ALLFILES.ZIP");
  EXPECT_EQ(NamePart("C:ALLFILES.TXT"), "ALLFILES.TXT");
  EXPECT_EQ(NamePart("ALLFILES.TXT"), "ALLFILES.TXT");
}

// The line adds its own space before the word's leading one, hence two spaces before "a"; PKZIP
// without the move method has no word and gets one.
TEST(ArchiverCommandTest, CommandLineBytes) {
  EXPECT_EQ(ArchiverCommandLine("C:\\BIN\\ARJ.EXE", false, "ALLFILES.ARJ", "ALLFILES.TXT"),
            "C:\\BIN\\ARJ.EXE  a ALLFILES.ARJ ALLFILES.TXT >nul:");
  EXPECT_EQ(ArchiverCommandLine("C:\\BIN\\ARJ.EXE", true, "ALLFILES.ARJ", "ALLFILES.TXT"),
            "C:\\BIN\\ARJ.EXE  m ALLFILES.ARJ ALLFILES.TXT >nul:");
  EXPECT_EQ(ArchiverCommandLine("C:\\BIN\\PKZIP.EXE", false, "ALLFILES.ZIP", "ALLFILES.TXT"),
            "C:\\BIN\\PKZIP.EXE ALLFILES.ZIP ALLFILES.TXT >nul:");
  EXPECT_EQ(ArchiverCommandLine("C:\\BIN\\PKZIP.EXE", true, "ALLFILES.ZIP", "ALLFILES.TXT"),
            "C:\\BIN\\PKZIP.EXE  -m ALLFILES.ZIP ALLFILES.TXT >nul:");
}

}  // namespace
}  // namespace felm
