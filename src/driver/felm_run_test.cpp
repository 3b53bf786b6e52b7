/*
 * Runs the whole program on the fixture's board and checks what a user gets to see: exit code,
 * screen rows, console text and system log. Each test first writes a FELM.CFG or alters the
 * set-up, then calls Run.
 */
#include "driver/felm_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "driver/driver_test_fixture.h"

namespace felm {
namespace {

// The first section names two directories that do not exist and the second is sound: the run must
// go on to the second list and still end with 1.
TEST_F(DriverTest, SkipsASectionWithoutItsOutputDirectoryAndWarns) {
  t_.WriteFile("FELM.CFG",
               "COMPRESS_FILEBASE No\r\n"
               "OUTPUT_ALLFILES " + t_.Path("missing/ALLFILES.TXT") + "\r\n"
               "OUTPUT_NEWFILES " + t_.Path("gone/NEWFILES.TXT") + "\r\n"
               "***\r\n"
               "OUTPUT_ALLFILES " + t_.Path("lists/ALLFILES.TXT") + "\r\n"
               "INCLUDE_FAREAS 1\r\n");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(t_.screen().console().find("Path to allfiles-list or newfiles-list not found!\n"),
            std::string::npos);
  EXPECT_TRUE(t_.Exists("lists/ALLFILES.TXT"));
  // The expected text stops before the memory figure, which can differ from run to run.
  const std::string expected =
      "\r\n"
      "+ 15 Mar 12:30:45 FELM FELM v1.30e firing up\r\n"
      "+ 15 Mar 12:30:45 FELM Compiled at 14-Oct-94 10:35\r\n"
      "+ 15 Mar 12:30:45 FELM Memory available: ";
  EXPECT_EQ(Log().substr(0, expected.size()), expected);
  // The missing allfiles directory is logged with "!" and the missing newfiles directory with "+".
  // The second section's "Creating" line is part of the same string, so nothing may be logged
  // between the two sections.
  const std::string skipped =
      "! 15 Mar 12:30:45 FELM Directory " + t_.Path("missing/") + " does not exist!\r\n"
      "! 15 Mar 12:30:45 FELM   so I can't create " + t_.Path("missing/ALLFILES.TXT") + "\r\n"
      "+ 15 Mar 12:30:45 FELM Directory " + t_.Path("gone/") + " does not exist!\r\n"
      "+ 15 Mar 12:30:45 FELM   so I can't create " + t_.Path("gone/NEWFILES.TXT") + "\r\n"
      "+ 15 Mar 12:30:45 FELM Creating allfiles-list : " + t_.Path("lists/ALLFILES.TXT") +
      "\r\n";
  EXPECT_NE(Log().find(skipped), std::string::npos) << Log();
  EXPECT_NE(Log().find("FELM Using CFG-file : FELM.CFG\r\n"), std::string::npos);
  const std::string end = "+ 15 Mar 12:30:45 FELM FELM Finished!\r\n";
  EXPECT_EQ(Log().substr(Log().size() - end.size()), end);
  // FinishRun uses row 13 here because an allfiles list is set; with none it would be row 11.
  EXPECT_EQ(t_.screen().RowText(13), "FELM Finished!");
  EXPECT_TRUE(t_.screen().cursor_visible());
}

TEST_F(DriverTest, ShowsBannerAndConfigurationFile) {
  t_.WriteFile("FELM.CFG", "");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(t_.screen().RowText(1), "FELM - Tessarine v1.30e");
  EXPECT_EQ(t_.screen().Attribute(1, 1), 14);
  EXPECT_EQ(t_.screen().RowText(5), "Compiled at: 14-Oct-94 10:35");
  EXPECT_EQ(t_.screen().RowText(7), "Using configurationfile: FELM.CFG");
  // No section ran: the finish clears from row 11.
  EXPECT_EQ(t_.screen().RowText(11), "FELM Finished!");
  EXPECT_EQ(t_.screen().Attribute(1, 11), 15);
}

TEST_F(DriverTest, StopsWithoutConfigRa) {
  t_.environment().Unset("RA");
  EXPECT_EQ(Run(), 3);
  EXPECT_EQ(t_.screen().console(),
            "\nCONFIG.RA not found! Did you set the environmentvariable RA to the\n"
            "correct directory?\nPlease correct the problem. Exiting!\n");
  EXPECT_EQ(t_.screen().console_colours().back().first, 28);
}

TEST_F(DriverTest, StopsOnTheWrongConfigRaVersion) {
  // SetUp has already written a valid CONFIG.RA, so the changed version takes effect only once the
  // file is written again.
  config_.set_version(0x0117);
  ASSERT_TRUE(WriteConfigRa(t_.Path("ra/CONFIG.RA"), config_));
  EXPECT_EQ(Run(), 4);
  EXPECT_EQ(t_.screen().console(),
            "\nCONFIG.RA contains the wrong versionID (probably one of version 1.x)\n"
            "so FELM can't run. Please upgrade to RA 2.0x or use some other\n"
            "all/new-files-generator. ;-) \n\nExiting!\n");
}

TEST_F(DriverTest, ReadsAReadOnlyConfigRaAndNeverChangesIt) {
  t_.WriteFile("FELM.CFG", "");
  std::string before = t_.ReadFile("ra/CONFIG.RA");
  // Mode 0444 makes opening for writing fail for an ordinary user. Root is not held by it, so the
  // bytes are compared as well.
  ASSERT_EQ(chmod(t_.Path("ra/CONFIG.RA").c_str(), 0444), 0);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(t_.ReadFile("ra/CONFIG.RA"), before);
}

TEST_F(DriverTest, StopsWithoutConfigurationFileAndLogsIt) {
  // SetUp leaves bin empty, so neither the current directory nor PATH offers a FELM.CFG.
  t_.SetEnv("PATH", t_.Path("bin"));
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(t_.screen().console(),
            "\nFELM.CFG not found in current directory or somewhere in your path!\n"
            "Please correct the problem. Exiting!\n");
  const std::string tail =
      "! 15 Mar 12:30:45 FELM Configfile FELM.CFG not found!\r\n"
      "! 15 Mar 12:30:45 FELM Finished with errors!\r\n";
  // Comparing the tail proves that these two lines end the log and no closing "FELM Finished!"
  // follows.
  EXPECT_EQ(Log().substr(Log().size() - tail.size()), tail);
}

TEST_F(DriverTest, FindsConfigurationFileOnPath) {
  // The file is lower-case on disk and must still be found as FELM.CFG. The first PATH directory
  // does not exist and has to be passed over.
  t_.WriteFile("etc/felm.cfg", "");
  t_.SetEnv("PATH", "/nonexistent:" + t_.Path("etc"));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(t_.screen().RowText(7), "Using configurationfile: " + t_.Path("etc") + "\\FELM.CFG");
}

TEST_F(DriverTest, FindsTheBoardThroughAMappedDrive) {
  t_.environment().Unset("RA");
  // FELM_DRIVE_C maps drive C to the temporary directory, so c:\ra leads to the same board that
  // SetUp made under ra.
  t_.SetEnv("RA", "c:\\ra");
  t_.SetEnv("FELM_DRIVE_C", t_.Path(""));
  t_.WriteFile("FELM.CFG", "");
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Log().find("FELM FELM Finished!"), std::string::npos);
}

// After the last "***" come only a comment and an empty line. Taking them for a section could
// create the list again, so a second "Creating allfiles-list" line must not appear.
TEST_F(DriverTest, LinesAfterTheLastSectionAreNoSection) {
  t_.WriteFile("FELM.CFG",
               "OUTPUT_ALLFILES " + t_.Path("lists/ALLFILES.TXT") + "\r\n"
               "COMPRESS_FILEBASE No\r\n"
               "INCLUDE_FAREAS 1\r\n"
               "***\r\n"
               "; the end\r\n"
               "\r\n");
  EXPECT_EQ(Run(), 0);
  size_t first = Log().find("Creating allfiles-list");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(Log().find("Creating allfiles-list", first + 1), std::string::npos);
}

TEST_F(DriverTest, NothingToDoWithoutAnAllfilesList) {
  t_.WriteFile("FELM.CFG", "COMPRESS_FILEBASE No\r\n");
  EXPECT_EQ(Run(), 0);
  // The message is still on row 9 at the end because, without an allfiles list, the finish clears
  // only rows 11 to 23.
  EXPECT_EQ(t_.screen().RowText(9), "Nothing to do!");
}

}  // namespace
}  // namespace felm
