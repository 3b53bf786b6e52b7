/*
 * Runs the lookup of the file base and the check of its directories on a temporary host directory.
 * SetUp prepares the RA variable and a configuration, each test writes the CONFIG.RA it needs, and
 * a stop reaches the test as a ProgramExit carrying the exit code.
 */
#include "radata/file_base_location.h"

#include <gtest/gtest.h>

#include "boardgen/board_writer.h"
#include "testing/test_host.h"

namespace felm {
namespace {

using testing::ProgramExit;

class FileBaseLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.MakeDir("ra");
    t_.SetEnv("RA", t_.Path("ra"));
    spec_.system_directory = t_.Path("ra");
    spec_.file_base_path = t_.Path("fdb");
  }
  // Gives 0 when the location was found, otherwise the code the program stopped with; `location`
  // is then unchanged.
  int Locate(FileBaseLocation* location) {
    try {
      *location = LocateFileBase(t_.files(), t_.environment(), io_, stops_);
      return 0;
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
  }

  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  Stops stops_{&t_.screen(), &t_.terminator(), &log_};
  RaConfigSpec spec_;
};

TEST_F(FileBaseLocationTest, YieldsFilesRaAndTheFileBase) {
  ASSERT_TRUE(WriteConfigRa(t_.Path("ra/CONFIG.RA"), MakeRaConfig(spec_)));
  FileBaseLocation location;
  EXPECT_EQ(Locate(&location), 0);
  EXPECT_EQ(location.files_ra_path, t_.Path("ra") + "\\files.ra");
  // The path comes back as configured, with no separator added. The directory was never created,
  // since the lookup does not check for it.
  EXPECT_EQ(location.file_base_directory, t_.Path("fdb"));
}

TEST_F(FileBaseLocationTest, EmptyFileBasePathFallsBackToTheSystemDirectory) {
  spec_.file_base_path = "";
  ASSERT_TRUE(WriteConfigRa(t_.Path("ra/CONFIG.RA"), MakeRaConfig(spec_)));
  FileBaseLocation location;
  EXPECT_EQ(Locate(&location), 0);
  EXPECT_EQ(location.file_base_directory, t_.Path("ra"));
}

TEST_F(FileBaseLocationTest, StopsOnABadConfigRa) {
  RaConfig config = MakeRaConfig(spec_);
  std::string record(config.bytes.begin(), config.bytes.end());
  RaConfig v3 = config;
  // This record has the right size, so it passes the size check and fails on its version alone.
  v3.set_version(0x0300);
  struct Case {
    std::string bytes;
    std::string console;
  } cases[] = {
      {"", ""},
      {record + "x", "Config size mismatch\n"},
      {std::string(v3.bytes.begin(), v3.bytes.end()), "Remote Access version mismatch!\n"},
  };
  for (const Case& c : cases) {
    // Each case has its own host, so the console holds only that case's message.
    testing::TestHost host;
    host.SetEnv("RA", host.Path("ra"));
    // Empty bytes mean that no CONFIG.RA is written. The expected message contains the host's path
    // and is therefore built below.
    if (!c.bytes.empty()) host.WriteFile("ra/CONFIG.RA", c.bytes);
    Stops stops(&host.screen(), &host.terminator(), &log_);
    int code = 0;
    try {
      LocateFileBase(host.files(), host.environment(), io_, stops);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, kExitFileBaseLocate);
    std::string expected =
        c.console.empty() ? "Cannot find " + host.Path("ra") + "\\CONFIG.RA!\n" : c.console;
    EXPECT_EQ(host.screen().console(), expected);
  }
}

// Both the TXT directory and FILES.RA are missing, but the first stop ends the check, so only the
// directory is named.
TEST_F(FileBaseLocationTest, CheckFileBaseNamesTheFirstMissingPiece) {
  t_.MakeDir("fdb/HDR");
  t_.MakeDir("fdb/IDX");
  int code = 0;
  try {
    CheckFileBase(t_.files(), t_.Path("ra/files.ra"), t_.Path("fdb"), stops_);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, kExitFileBaseCheck);
  EXPECT_EQ(t_.screen().console(), "Cannot find txt dir, " + t_.Path("fdb") + "\\TXT\n");
}

}  // namespace
}  // namespace felm
