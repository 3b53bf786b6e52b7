// Damaged boards: truncated and corrupted files of every kind must end the
// run with one of its own exit codes, never with a crash or a hang, and must
// never change the board's own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "boardgen/board_generator.h"
#include "driver/felm_run.h"
#include "errors/exit_codes.h"
#include "testing/test_host.h"

namespace felm {
namespace {

using testing::ProgramExit;

const char* const kBoardFiles[] = {"CONFIG.RA", "FILES.RA", "FELM.CFG", "FDB/HDR/FDB1.HDR",
                                   "FDB/HDR/FDB2.HDR", "FDB/TXT/FDB1.TXT", "FDB/TXT/FDB2.TXT"};

// One damage: cut the file at a random length or overwrite a few bytes.
void Damage(testing::TestHost& t, const std::string& file, std::mt19937& random) {
  std::string bytes = t.ReadFile(file);
  if (bytes.empty()) return;
  if (random() % 2 == 0) {
    bytes.resize(random() % bytes.size());
  } else {
    for (int i = 0; i < 8; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
  }
  t.WriteFile(file, bytes);
}

int RunOnce(testing::TestHost& t) {
  try {
    return RunFelm(t.host());
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

TEST(DamagedBoardTest, EveryDamageEndsWithAnExitCodeOfTheProgram) {
  std::mt19937 random(20241215);
  for (int round = 0; round < 60; ++round) {
    testing::TestHost t;
    BoardParams params;
    params.seed = static_cast<uint32_t>(round);
    params.areas = 2;
    params.entries_per_area = 12;
    params.MakePacked();
    ASSERT_TRUE(GenerateBoard(t.Path("board"), params));
    t.environment().set_current_directory(t.Path("board"));
    t.SetEnv("RA", t.Path("board"));
    const std::string file = std::string("board/") + kBoardFiles[random() % std::size(kBoardFiles)];
    Damage(t, file, random);
    std::string damaged = t.ReadFile(file);

    int code = RunOnce(t);
    EXPECT_TRUE(code == kExitOk || code == kExitWarnings || (code >= 3 && code <= 12))
        << file << " round " << round << " exit " << code;
    // Cron sees only the exit code and the standard error: every end but a
    // clean one says why there.
    EXPECT_EQ(code == kExitOk, t.problems().lines().empty())
        << file << " round " << round << " exit " << code << ": " << t.problems().Text();
    EXPECT_EQ(t.ReadFile(file), damaged) << file << " was changed";
    for (const auto& entry : std::filesystem::directory_iterator(t.Path("board/LISTS")))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// A header file torn at its last record (a copy or a crash cut it short) is
// compacted, not a stop that would keep every later night from its lists:
// one warning for cron, one "!" log line, and the next run is clean.
TEST(DamagedBoardTest, TornLastHeaderRecordIsCompactedWithOneWarning) {
  testing::TestHost t;
  BoardParams params;
  params.areas = 2;
  params.entries_per_area = 12;
  ASSERT_TRUE(GenerateBoard(t.Path("board"), params));
  t.environment().set_current_directory(t.Path("board"));
  t.SetEnv("RA", t.Path("board"));
  const std::string header = "board/FDB/HDR/FDB2.HDR";
  t.WriteFile(header, t.ReadFile(header) + std::string(77, '\x01'));

  EXPECT_EQ(RunOnce(t), kExitWarnings) << t.screen().console();
  const std::string warning =
      t.Path("board/FDB/") + "HDR\\FDB2.HDR ends in a partial record: 77 bytes dropped";
  EXPECT_EQ(t.problems().lines(), std::vector<std::string>{warning});
  const std::string log = t.ReadFile("board/SYSTEM.LOG");
  const size_t at = log.find("FELM " + warning + "\r\n");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.substr(log.rfind('\n', at) + 1, 2), "! ") << log;
  EXPECT_EQ(log.find(warning, at + 5 + warning.size()), std::string::npos) << "warned twice: " << log;
  EXPECT_EQ(t.ReadFile(header).size() % 194, 0u);
  EXPECT_FALSE(t.ReadFile("board/LISTS/ALLFILES.TXT").empty());

  t.problems() = {};
  EXPECT_EQ(RunOnce(t), kExitOk) << t.problems().Text();
  EXPECT_TRUE(t.problems().lines().empty());
}

}  // namespace
}  // namespace felm
