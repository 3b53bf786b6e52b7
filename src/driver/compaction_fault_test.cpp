// A compaction cut short at any file operation, by a failure or a full disk,
// leaves every area with exactly its old files or exactly its new ones, and
// the next run finishes the job.
#include <gtest/gtest.h>

#include <algorithm>

#include "boardgen/board_generator.h"
#include "compaction/compaction_batch.h"
#include "driver/felm_run.h"
#include "errors/exit_codes.h"
#include "platform/dos_errors.h"
#include "radata/fdb_switch.h"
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

BoardParams SmallUnpackedBoard() {
  BoardParams params;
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
  explicit Board(Batches batches) {
    EXPECT_TRUE(GenerateBoard(t_.Path("board"), SmallUnpackedBoard()));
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

  std::vector<AreaBytes> Areas() const {
    std::vector<AreaBytes> areas;
    for (int n = 1; n <= kAreas; ++n) {
      auto file = [&](const char* kind) {
        return t_.ReadFile(std::string("board/FDB/") + kind + "/FDB" + std::to_string(n) + "." +
                           kind);
      };
      areas.push_back({file("HDR"), file("IDX"), file("TXT")});
    }
    return areas;
  }

  // Whether a switch marker that is left names the area.
  bool Marked(uint32_t area) const {
    std::vector<FdbSwitchPlan> batch;
    if (!t_.Exists("board/FDB/HDR/COMPRESS.MRK") ||
        !ParseMarker(t_.ReadFile("board/FDB/HDR/COMPRESS.MRK"), &batch))
      return false;
    return std::any_of(batch.begin(), batch.end(),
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

class CompactionFaultTest : public ::testing::TestWithParam<Batches> {
 protected:
  void SetUp() override {
    Board reference(GetParam());
    old_ = reference.Areas();
    const int before = reference.host().files().operation_count();
    ASSERT_EQ(reference.Run(), kExitOk) << reference.host().screen().console();
    operations_ = reference.host().files().operation_count() - before;
    new_ = reference.Areas();
    // One sync round per batch, and one after the last.
    const int batches = GetParam() == Batches::kOne ? 1 : kAreas;
    EXPECT_EQ(reference.host().files().operation_count(FsOperation::kSyncFileSystem), batches + 1);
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
    EXPECT_FALSE(board.HasWorkFiles());
  }

  std::vector<AreaBytes> old_, new_;
  int operations_ = 0;
};

TEST_P(CompactionFaultTest, EveryFailedOperationLeavesOldOrNewAreas) {
  ASSERT_GT(operations_, 50);
  int stopped = 0;
  for (int k = 1; k <= operations_; ++k) {
    Board board(GetParam());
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
    Board board(GetParam());
    board.host().files().FailWritesAfter(budget);
    Check(board, board.Run(), "disk full after " + std::to_string(budget) + " bytes");
  }
}

INSTANTIATE_TEST_SUITE_P(Batches, CompactionFaultTest,
                         ::testing::Values(Batches::kOne, Batches::kPerArea),
                         [](const ::testing::TestParamInfo<Batches>& info) {
                           return info.param == Batches::kOne ? "OneBatch" : "BatchPerArea";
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
