/*
 * Builds a small board on disk for each test and runs the whole program on it within the test
 * process. SetUp writes the board's files; a test then adds or alters what it needs, calls Run,
 * and looks at the exit code, the screen and the log. The clock is set to one fixed time, so log
 * lines can be compared as exact text.
 */
#ifndef FELM_DRIVER_DRIVER_TEST_FIXTURE_H_
#define FELM_DRIVER_DRIVER_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "boardgen/board_writer.h"
#include "driver/felm_run.h"
#include "support/dates.h"
#include "testing/test_host.h"

namespace felm {

// A board under <tmp>/ra with two areas, its system log, and FELM.CFG in
// the current directory (<tmp>).
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.clock().Set({2024, 3, 15, 12, 30, 45, 0});
    t_.environment().set_current_directory(t_.Path(""));
    t_.environment().set_program_path(t_.Path("bin/felm"));
    t_.MakeDir("bin");
    t_.MakeDir("lists");
    t_.MakeDir("ra");
    t_.SetEnv("RA", t_.Path("ra"));
    RaConfigSpec texts;
    texts.system_directory = t_.Path("ra");
    texts.file_base_path = t_.Path("ra/fdb");
    texts.system_log_path = t_.Path("ra/SYSTEM.LOG");
    config_ = MakeRaConfig(texts);
    ASSERT_TRUE(WriteConfigRa(t_.Path("ra/CONFIG.RA"), config_));
    t_.WriteFile("ra/SYSTEM.LOG", "");
    FileAreaRecord area;
    area.name = "Utilities";
    area.path = t_.Path("ra/files");
    ASSERT_TRUE(WriteFilesRa(t_.Path("ra/FILES.RA"), {area, area}));
    EntrySpec entry;
    entry.file_name = "TOOL.ZIP";
    entry.size = 1234;
    entry.file_date = PackDosDateTime({2024, 3, 14, 10, 0, 0});
    entry.description = "A tool";
    // Both areas are in FILES.RA, but only area 1 gets an entry.
    ASSERT_TRUE(WriteArea(t_.Path("ra/fdb"), 1, {entry}));
  }

  // Runs FELM; the exit code of a stop or of the normal end.
  int Run(const RunOptions& options = {}) { return RunOn(t_.host(), options); }
  int RunOn(const Host& host, const RunOptions& options = {}) {
    // A stop arrives here as a ProgramExit exception, so its code is returned just like that of a
    // normal end.
    try {
      return RunFelm(host, options);
    } catch (const testing::ProgramExit& exit) {
      return exit.code;
    }
  }

  std::string Log() { return t_.ReadFile("ra/SYSTEM.LOG"); }

  testing::TestHost t_;
  // Kept so that a test can change a field and write CONFIG.RA again before Run.
  RaConfig config_;
};

}  // namespace felm

#endif  // FELM_DRIVER_DRIVER_TEST_FIXTURE_H_
