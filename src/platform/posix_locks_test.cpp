// Sharing modes as advisory locks, and syncs, on the host.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "platform/dos_errors.h"
#include "platform/dos_file.h"
#include "platform/posix_file_system.h"
#include "testing/test_host.h"

namespace felm {
namespace {

// Gives every test an AREA.HDR of 7 bytes, "records", which the size and seek checks rely on.
class PosixLocksTest : public ::testing::Test {
 protected:
  PosixLocksTest() { host_.WriteFile("AREA.HDR", "records"); }
  // Each call opens the file afresh, so two calls give two open file descriptions. Their locks
  // conflict even inside this one process, which lets a single test play both sides.
  int Open(OpenMode mode, ShareMode share, std::unique_ptr<FileHandle>* file) {
    return host_.posix_files().OpenShared(host_.Path("AREA.HDR"), mode, share, file);
  }
  testing::TestHost host_;
};

TEST_F(PosixLocksTest, SharingModesAgainstAnOpenThatHoldsTheFile) {
  // Deny-write takes a shared lock and deny-all an exclusive one, so only two deny-write opens go
  // together. The last row shows that the locks are advisory: a compatibility open asks for none
  // and passes even a deny-all holder.
  struct Case {
    ShareMode held;
    ShareMode wanted;
    int code;
  } cases[] = {
      {ShareMode::kDenyWrite, ShareMode::kDenyWrite, dos::kOk},
      {ShareMode::kDenyWrite, ShareMode::kDenyAll, dos::kSharingViolation},
      {ShareMode::kDenyAll, ShareMode::kDenyWrite, dos::kSharingViolation},
      {ShareMode::kDenyAll, ShareMode::kDenyAll, dos::kSharingViolation},
      {ShareMode::kDenyAll, ShareMode::kCompatibility, dos::kOk},
  };
  for (const Case& c : cases) {
    // Prints both modes as one number, the held one in the tens and the wanted one in the units.
    SCOPED_TRACE(static_cast<int>(c.held) * 10 + static_cast<int>(c.wanted));
    std::unique_ptr<FileHandle> holder, second;
    ASSERT_EQ(Open(OpenMode::kReadWrite, c.held, &holder), dos::kOk);
    // An exclusive lock needs a descriptor open for writing, so a read-only deny-all would fail
    // for that reason and not for the conflict under test.
    OpenMode mode = c.wanted == ShareMode::kDenyAll ? OpenMode::kReadWrite : OpenMode::kRead;
    EXPECT_EQ(Open(mode, c.wanted, &second), c.code);
    EXPECT_EQ(second != nullptr, c.code == dos::kOk);
    // The lock ends with the handle.
    holder.reset();
    second.reset();
    // Deny-all conflicts with any lock left behind, so its success proves that both handles gave
    // theirs up.
    EXPECT_EQ(Open(OpenMode::kReadWrite, ShareMode::kDenyAll, &second), dos::kOk);
  }
}

TEST_F(PosixLocksTest, DenyAllNeedsWriteAccess) {
  std::unique_ptr<FileHandle> file;
  // No one else holds the file here: the refusal comes from asking for an exclusive lock on a
  // read-only open, and no handle is handed out.
  EXPECT_EQ(Open(OpenMode::kRead, ShareMode::kDenyAll, &file), dos::kAccessDenied);
  EXPECT_EQ(file, nullptr);
}

TEST_F(PosixLocksTest, OpenOrCreateNeverEmptiesAFile) {
  IoStatus io;
  DosFile file(&host_.posix_files(), &io);
  file.Assign(host_.Path("AREA.HDR"));
  file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  // Still the 7 bytes of "records", measured while the file is open, so the open itself did not
  // empty it.
  EXPECT_EQ(file.Size(), 7);
  file.Close();
  file.Assign(host_.Path("NEW.HDR"));
  file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  file.Close();
  EXPECT_TRUE(io.ok());
  EXPECT_EQ(host_.ReadFile("AREA.HDR"), "records");
  EXPECT_TRUE(host_.Exists("NEW.HDR"));
}

// The compaction reads a file up to the size its locked open found and
// later compares the stamp it took then: both must tell of one moment, or
// bytes the board appends in between would be neither read nor noticed.
TEST_F(PosixLocksTest, ALockedOpenTellsSizeAndStampOfOneMoment) {
  IoStatus io;
  DosFile file(&host_.posix_files(), &io);
  file.Assign(host_.Path("AREA.HDR"));
  file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  // The board appends without asking for a lock.
  int board = open(host_.Path("AREA.HDR").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(board, 0);
  ASSERT_EQ(write(board, "+upload", 7), 7);
  close(board);
  FileStamp stamp;
  ASSERT_EQ(file.Stamp(&stamp), 0);
  EXPECT_EQ(file.Size(), 7);
  EXPECT_EQ(stamp.size, 7);
  // Only the first stamp is the open's; the next is the file as it is now.
  ASSERT_EQ(file.Stamp(&stamp), 0);
  EXPECT_EQ(stamp.size, 14);
  // So is any stamp after the file variable's own writes.
  file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  file.Seek(14);
  file.WriteBlock("!", 1);
  file.Flush();
  ASSERT_EQ(file.Stamp(&stamp), 0);
  EXPECT_EQ(stamp.size, 15);
  file.Close();
  EXPECT_TRUE(io.ok());
}

TEST_F(PosixLocksTest, SyncsOfFilesAndDirectories) {
  IoStatus io;
  DosFile file(&host_.posix_files(), &io);
  file.Assign(host_.Path("AREA.HDR"));
  file.Reset(OpenMode::kReadWrite);
  // Offset 7 is the end of "records", so the block is added and overwrites nothing.
  file.Seek(7);
  file.WriteBlock("!", 1);
  file.Sync();
  EXPECT_TRUE(io.ok());
  EXPECT_EQ(host_.ReadFile("AREA.HDR"), "records!");
  file.Close();
  // DosFile returns no code here; the sync of a closed file leaves its error in io, where Take
  // picks it up.
  file.Sync();
  EXPECT_EQ(io.Take(), dos::kFileNotOpen);
  EXPECT_EQ(host_.posix_files().SyncDirectory(host_.Path("")), dos::kOk);
  EXPECT_EQ(host_.posix_files().SyncDirectory(host_.Path("MISSING")), dos::kFileNotFound);
}

TEST_F(PosixLocksTest, FaultInjectionCountsAndFailsSyncs) {
  FaultInjectionFileSystem& faults = host_.files();
  // Each rule fails the first operation of its kind, so the second sync of either kind goes
  // through. A failed call is counted as well, hence the counts of 2 below.
  faults.FailOperation(1, dos::kWriteFault, {FsOperation::kSync, ""});
  faults.FailOperation(1, dos::kWriteFault, {FsOperation::kSyncDirectory, ""});
  IoStatus io;
  DosFile file(&faults, &io);
  file.Assign(host_.Path("AREA.HDR"));
  file.Reset(OpenMode::kReadWrite, ShareMode::kDenyAll);
  file.Sync();
  EXPECT_EQ(io.Take(), dos::kWriteFault);
  file.Sync();
  EXPECT_TRUE(io.ok());
  EXPECT_EQ(faults.SyncDirectory(host_.Path("")), dos::kWriteFault);
  EXPECT_EQ(faults.SyncDirectory(host_.Path("")), dos::kOk);
  EXPECT_EQ(faults.operation_count(FsOperation::kSync), 2);
  EXPECT_EQ(faults.operation_count(FsOperation::kSyncDirectory), 2);
  // The lock reaches the host through the wrapper.
  std::unique_ptr<FileHandle> second;
  // file is still open with deny-all, so this deny-write open has to meet its lock.
  EXPECT_EQ(faults.OpenShared(host_.Path("AREA.HDR"), OpenMode::kRead, ShareMode::kDenyWrite,
                              &second),
            dos::kSharingViolation);
}

TEST_F(PosixLocksTest, RunLockHeldAsksWithoutCreatingOrLocking) {
  PosixFileSystem& files = host_.posix_files();
  const std::string name = host_.Path("FELM.RUN");
  // With no lock file there is no run: the answer is false, and the next check shows that asking
  // did not create the file.
  EXPECT_FALSE(files.RunLockHeld(name));
  EXPECT_FALSE(host_.Exists("FELM.RUN"));
  std::unique_ptr<FileHandle> lock;
  ASSERT_EQ(files.TakeRunLock(name, &lock), dos::kOk);
  EXPECT_TRUE(files.RunLockHeld(name));
  // Asking took nothing: the lock is still the run's alone.
  std::unique_ptr<FileHandle> second;
  // The lock belongs to the open file and not to the process, so a second attempt from the same
  // process is refused too.
  EXPECT_EQ(files.TakeRunLock(name, &second), dos::kLockViolation);
  lock.reset();
  EXPECT_FALSE(files.RunLockHeld(name));
}

}  // namespace
}  // namespace felm
