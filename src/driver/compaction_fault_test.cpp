// A compaction cut short at any file operation, by a failure or a full disk,
// leaves every area with exactly its old files or exactly its new ones, and
// the next run finishes the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "boardgen/board_generator.h"
#include "compaction/compaction_batch.h"
#include "driver/felm_run.h"
#include "errors/exit_codes.h"
#include "platform/dos_errors.h"
#include "radata/fdb_spellings.h"
#include "radata/fdb_switch.h"
#include "testing/case_files.h"
#include "testing/fdb_work_files.h"
#include "testing/test_host.h"

namespace felm {
namespace {

constexpr int kAreas = 3;
// More than the new files of one area of the board below, less than two.
constexpr int64_t kRoomForOneArea = 3000;

struct AreaBytes {
  std::string header, index, text;
  bool operator==(const AreaBytes&) const = default;
};

void PrintTo(const AreaBytes& a, std::ostream* os) {
  *os << "HDR " << a.header.size() << " IDX " << a.index.size() << " TXT " << a.text.size()
      << " bytes";
}

// The board's file base in upper case, or in the lower and mixed case of a
// board copied over from DOS.
enum class Spelling { kUpper, kMixed };

BoardParams SmallUnpackedBoard(Spelling spelling) {
  BoardParams params;
  params.mixed_case = spelling == Spelling::kMixed;
  params.seed = 61;
  params.areas = kAreas;
  params.entries_per_area = 8;
  params.min_description = 5;
  params.max_description = 60;
  params.deleted_share = 0.3;
  params.locked_share = 0.1;
  params.out_of_order_share = 0.5;
  params.groups = 2;
  return params;
}

// How the areas switch: all in one batch, or each in a batch of its own
// (the disk has room for one area's new files at a time).
enum class Batches { kOne, kPerArea };

class Board {
 public:
  explicit Board(Batches batches, Spelling spelling = Spelling::kUpper) {
    EXPECT_TRUE(GenerateBoard(t_.Path("board"), SmallUnpackedBoard(spelling)));
    t_.environment().set_current_directory(t_.Path("board"));
    t_.SetEnv("RA", t_.Path("board"));
    t_.files().SkipSyncs();
    if (batches == Batches::kPerArea)
      t_.files().SetFreeBytes(CompactionBatch::kReserveBytes + kRoomForOneArea);
  }

  int Run() {
    try {
      return RunFelm(t_.host());
    } catch (const testing::ProgramExit& exit) {
      return exit.code;
    }
  }

  // The areas' files, found in any case; each must exist under one
  // spelling only.
  std::vector<AreaBytes> Areas() const {
    std::vector<AreaBytes> areas;
    for (int n = 1; n <= kAreas; ++n) {
      auto file = [&](const char* kind) {
        const std::string directory = testing::DiskSpelling(t_, std::string("board/FDB/") + kind);
        const std::string name = "FDB" + std::to_string(n) + "." + kind;
        std::vector<std::string> variants = testing::CaseVariants(t_, directory, name);
        EXPECT_LE(variants.size(), 1u) << name;
        return t_.ReadFile(directory + "/" + (variants.empty() ? name : variants.front()));
      };
      areas.push_back({file("HDR"), file("IDX"), file("TXT")});
    }
    return areas;
  }

  // The names of the areas' files, as the disk spells them.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (FdbKind kind : kSwitchOrder) {
      const std::string directory =
          testing::DiskSpelling(t_, std::string("board/FDB/") + FdbKindName(kind));
      for (const auto& entry : std::filesystem::directory_iterator(t_.Path(directory))) {
        const std::string name = entry.path().filename().string();
        if (FdbSpellings::AreaOfEntry(kind, name) != 0) names.push_back(directory + "/" + name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Whether a switch marker that is left names the area.
  bool Marked(uint32_t area) const {
    FdbMarker read;
    const std::string marker = testing::DiskSpelling(t_, "board/FDB/HDR/COMPRESS.MRK");
    if (!t_.Exists(marker) || !ParseMarker(t_.ReadFile(marker), &read))
      return false;
    return std::any_of(read.batch.begin(), read.batch.end(),
                       [area](const FdbSwitchPlan& plan) { return plan.area == area; });
  }

  bool HasWorkFiles() const { return testing::HasFdbWorkFiles(t_, "board/FDB"); }

  // What the next run finds once it has completed an unfinished switch.
  void Recover() {
    IoStatus io;
    ActivityLog log(&t_.posix_files(), &io, &t_.clock());
    Stops stops(&t_.screen(), &t_.terminator(), &log);
    RecoverInterruptedSwitch(t_.posix_files(), io, stops, t_.Path("board/FDB/"));
  }

  testing::TestHost& host() { return t_; }
  // Whether the compaction got as far as its first area.
  bool CompactionStarted() {
    return t_.screen().console().find("Area #   1 - ") != std::string::npos;
  }

 private:
  testing::TestHost t_;
};

class CompactionFaultTest : public ::testing::TestWithParam<std::tuple<Batches, Spelling>> {
 protected:
  Batches batches() const { return std::get<0>(GetParam()); }
  Spelling spelling() const { return std::get<1>(GetParam()); }

  void SetUp() override {
    Board reference(batches(), spelling());
    old_ = reference.Areas();
    names_ = reference.Names();
    if (spelling() == Spelling::kMixed) {
      ASSERT_TRUE(std::any_of(names_.begin(), names_.end(), [](const std::string& name) {
        return name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
      }));
    }
    const int before = reference.host().files().operation_count();
    ASSERT_EQ(reference.Run(), kExitOk) << reference.host().screen().console();
    operations_ = reference.host().files().operation_count() - before;
    new_ = reference.Areas();
    // Every file keeps its name.
    EXPECT_EQ(reference.Names(), names_);
    // One sync round per batch, and one after the last.
    const int batch_count = batches() == Batches::kOne ? 1 : kAreas;
    EXPECT_EQ(reference.host().files().operation_count(FsOperation::kSyncFileSystem),
              batch_count + 1);
    for (int n = 0; n < kAreas; ++n) ASSERT_NE(old_[n], new_[n]) << "area " << n + 1;
  }

  // After a run that ended with `code`, then after a clean second run.
  void Check(Board& board, int code, const std::string& what) {
    SCOPED_TRACE(what + ", exit " + std::to_string(code));
    std::vector<AreaBytes> after = board.Areas();
    if ((code == kExitOk || code == kExitWarnings) && !board.CompactionStarted()) {
      // A failure before the compaction that the run does not report (a
      // failed read of FELM.CFG ends its sections) touches nothing.
      EXPECT_EQ(after, old_);
    } else if (code == kExitOk || code == kExitWarnings) {
      // A run that reports success has compacted everything.
      EXPECT_EQ(after, new_);
      EXPECT_FALSE(board.HasWorkFiles());
    } else {
      for (int n = 0; n < kAreas; ++n) {
        if (board.Marked(static_cast<uint32_t>(n + 1))) continue;
        EXPECT_TRUE(after[n] == old_[n] || after[n] == new_[n]) << "area " << n + 1;
      }
      board.Recover();
      after = board.Areas();
      for (int n = 0; n < kAreas; ++n)
        EXPECT_TRUE(after[n] == old_[n] || after[n] == new_[n]) << "area " << n + 1 << " recovered";
    }
    board.host().files().ClearFaults();
    EXPECT_EQ(board.Run(), kExitOk) << board.host().screen().console();
    EXPECT_EQ(board.Areas(), new_);
    EXPECT_EQ(board.Names(), names_);
    EXPECT_FALSE(board.HasWorkFiles());
  }

  std::vector<AreaBytes> old_, new_;
  std::vector<std::string> names_;
  int operations_ = 0;
};

TEST_P(CompactionFaultTest, EveryFailedOperationLeavesOldOrNewAreas) {
  ASSERT_GT(operations_, 50);
  int stopped = 0;
  for (int k = 1; k <= operations_; ++k) {
    Board board(batches(), spelling());
    board.host().files().FailOperation(k, dos::kGeneralFailure);
    int code = board.Run();
    if (code != kExitOk && code != kExitWarnings) ++stopped;
    Check(board, code, "operation " + std::to_string(k));
    if (HasFatalFailure()) return;
  }
  // Most operations belong to the compaction, and each failure there stops.
  EXPECT_GT(stopped, operations_ / 2);
}

TEST_P(CompactionFaultTest, DiskFillingUpAnywhereLeavesOldOrNewAreas) {
  for (int64_t budget : {0, 1, 100, 500, 1000, 2000, 3000, 5000, 8000, 12000}) {
    Board board(batches(), spelling());
    board.host().files().FailWritesAfter(budget);
    Check(board, board.Run(), "disk full after " + std::to_string(budget) + " bytes");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Batches, CompactionFaultTest,
    ::testing::Combine(::testing::Values(Batches::kOne, Batches::kPerArea),
                       ::testing::Values(Spelling::kUpper, Spelling::kMixed)),
    [](const ::testing::TestParamInfo<std::tuple<Batches, Spelling>>& info) {
      return std::string(std::get<0>(info.param) == Batches::kOne ? "OneBatch" : "BatchPerArea") +
             (std::get<1>(info.param) == Spelling::kUpper ? "UpperCase" : "MixedCase");
    });

// A disk without room for an area's new files stops the run before anything
// is written; the board is as it was.
TEST(CompactionSpaceTest, NoRoomForTheNewFilesStopsAndTouchesNothing) {
  Board board(Batches::kOne);
  const std::vector<AreaBytes> before = board.Areas();
  board.host().files().SetFreeBytes(CompactionBatch::kReserveBytes + 10);
  EXPECT_EQ(board.Run(), kExitDiskFull);
  EXPECT_NE(board.host().screen().console().find("Not enough disk space to compress area 1: "),
            std::string::npos)
      << board.host().screen().console();
  EXPECT_EQ(board.Areas(), before);
  EXPECT_FALSE(board.HasWorkFiles());
}

}  // namespace
}  // namespace felm
