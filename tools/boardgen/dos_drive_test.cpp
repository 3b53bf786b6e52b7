/*
 * Tests the drive mapping first on plain strings, then through generated boards. The table tests
 * loop over their cases and trace the input, so a failure shows which one it was. The fixture maps
 * C: to a directory inside a TestHost, so the expected DOS paths start at that directory and not
 * at the host's root. One fixture test reads the board's files back, the other puts the board
 * outside the mapped directory.
 */
#include "boardgen/dos_drive.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "boardgen/board_generator.h"
#include "radata/config_ra.h"
#include "radata/files_ra.h"
#include "testing/test_host.h"

namespace felm {
namespace {

TEST(DosDriveTest, ParsesLetterAndDirectory) {
  struct Case {
    const char* text;
    bool ok;
    char letter;
    const char* root;
  } cases[] = {
      {"C=/srv/dosc", true, 'C', "/srv/dosc"},
      {"d=/srv/dosd/", true, 'D', "/srv/dosd"},
      {"C=/srv/./dosc/../dosc", true, 'C', "/srv/dosc"},
      {"C=/", true, 'C', "/"},
      {"C=", false, 0, ""},
      {"C/srv/dosc", false, 0, ""},
      {"1=/srv", false, 0, ""},
      {"CD=/srv", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DosDrive drive;
    ASSERT_EQ(c.ok, ParseDosDrive(c.text, &drive));
    // A refused text has no drive to compare.
    if (!c.ok) continue;
    EXPECT_EQ(c.letter, drive.letter);
    EXPECT_EQ(c.root, drive.host_root);
  }
}

TEST(DosDriveTest, BoardNamesBelowTheDriveRoot) {
  // The two drives cover both forms of root: one whose length is cut from the path, and "/", where
  // nothing is cut.
  const DosDrive dosc{'C', "/srv/dosc"};
  const DosDrive root{'D', "/"};
  struct Case {
    const DosDrive& drive;
    const char* host_path;
    bool on_drive;
    const char* name;
  } cases[] = {
      {dosc, "/srv/dosc/ra/FDB/", true, "C:\\RA\\FDB\\"},
      {dosc, "/srv/dosc/Ra/config.ra", true, "C:\\RA\\CONFIG.RA"},
      {dosc, "/srv/dosc", true, "C:\\"},
      {dosc, "/srv/dosc/", true, "C:\\"},
      {dosc, "/srv/dosca/RA", false, ""},
      {dosc, "/srv", false, ""},
      {root, "/srv/ra/", true, "D:\\SRV\\RA\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_path);
    EXPECT_EQ(c.on_drive, LiesOnDrive(c.host_path, c.drive));
    // BoardName requires a path on the drive, so the other cases end with the check above.
    if (c.on_drive) {
      EXPECT_EQ(c.name, BoardName(c.host_path, c.drive));
    }
  }
  // A default drive has letter 0, so the host path comes back unchanged, case and slashes
  // included.
  EXPECT_EQ("/srv/ra/", BoardName("/srv/ra/", DosDrive{}));
}

TEST(DosDriveTest, EnvironmentQuotesForTheShell) {
  EXPECT_EQ("FELM_DRIVE_C='/srv/dosc'\nRA='C:\\RA'\n",
            BoardEnvironment("/srv/dosc/ra", DosDrive{'C', "/srv/dosc"}));
  // The board is the drive's root here, so the quote in the host path appears only in the drive
  // line and RA is just C:\.
  EXPECT_EQ("FELM_DRIVE_C='/srv/it'\\''s'\nRA='C:\\'\n",
            BoardEnvironment("/srv/it's", DosDrive{'C', "/srv/it's"}));
  EXPECT_EQ("RA='/srv/ra'\n", BoardEnvironment("/srv/ra", DosDrive{}));
}

class DosDriveBoardTest : public ::testing::Test {
 protected:
  DosDriveBoardTest() {
    params_.areas = 3;
    params_.entries_per_area = 2;
    params_.dos_drive = DosDrive{'C', host_.Path("dosc")};
  }

  testing::TestHost host_;
  BoardParams params_;
};

TEST_F(DosDriveBoardTest, BoardFilesHoldDosPaths) {
  std::string error;
  ASSERT_TRUE(GenerateBoard(host_.Path("dosc/bbs/ra"), params_, &error)) << error;

  RaConfig config;
  const std::string bytes = host_.ReadFile("dosc/bbs/ra/CONFIG.RA");
  // This must stop the test on a mismatch, because the copy below writes as many bytes as the file
  // holds into the record.
  ASSERT_EQ(config.bytes.size(), bytes.size());
  std::copy_n(bytes.data(), bytes.size(), config.bytes.data());
  EXPECT_EQ("C:\\BBS\\RA\\", config.system_directory());
  EXPECT_EQ("C:\\BBS\\RA\\FDB\\", config.file_base_path());
  EXPECT_EQ("C:\\BBS\\RA\\SYSTEM.LOG", config.system_log_path());

  // The records are made again from the same parameters, not read from FILES.RA. Index 1 below is
  // area 2.
  std::vector<FileAreaRecord> areas = MakeAreaRecords(host_.Path("dosc/bbs/ra"), params_);
  ASSERT_EQ(3u, areas.size());
  EXPECT_EQ("C:\\BBS\\RA\\FILES\\AREA2\\", areas[1].path);

  const std::string cfg = host_.ReadFile("dosc/bbs/ra/FELM.CFG");
  EXPECT_NE(std::string::npos, cfg.find("OUTPUT_ALLFILES C:\\BBS\\RA\\LISTS\\ALLFILES.TXT\r\n"));
  EXPECT_EQ("FELM_DRIVE_C='" + host_.Path("dosc") + "'\nRA='C:\\BBS\\RA'\n",
            host_.ReadFile("dosc/bbs/ra/FELM.ENV"));
  // The host side keeps the names as created, for the run to find.
  EXPECT_TRUE(host_.Exists("dosc/bbs/ra/FDB/HDR/FDB1.HDR"));
}

TEST_F(DosDriveBoardTest, BoardOffTheDriveIsRefused) {
  std::string error;
  EXPECT_FALSE(GenerateBoard(host_.Path("elsewhere"), params_, &error));
  EXPECT_NE(std::string::npos, error.find("does not lie on drive C:")) << error;
  // The refusal has to come before CONFIG.RA is written.
  EXPECT_FALSE(host_.Exists("elsewhere/CONFIG.RA"));
}

}  // namespace
}  // namespace felm
