/*
 * Exercises the fault-injecting file system through the one that the test host supplies. Each test
 * arms a fault, a budget or a free-space figure, performs operations, then checks both the
 * returned codes and what reached the disk. The order of calls matters, since every counted
 * operation, opens and closes included, can advance a pending fault.
 */
#include "platform/fault_injection_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class FaultInjectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileHandle> Create(const std::string& name) {
    std::unique_ptr<FileHandle> file;
    EXPECT_EQ(faults().Open(name, OpenMode::kCreate, &file), 0) << name;
    return file;
  }
  FaultInjectionFileSystem& faults() { return host_.files(); }

  felm::testing::TestHost host_;
};

TEST_F(FaultInjectionTest, KthOperationFailsOnceWithChosenCode) {
  // No filter is given, so the open counts as the first operation and the second write is the
  // third.
  faults().FailOperation(3, dos::kWriteFault);
  std::unique_ptr<FileHandle> file = Create("OUT.TXT");  // 1
  EXPECT_EQ(file->Write("A", 1), 0);                     // 2
  EXPECT_EQ(file->Write("B", 1), dos::kWriteFault);      // 3
  EXPECT_EQ(file->Write("C", 1), 0);                     // 4
  EXPECT_EQ(file->Close(), 0);                           // 5
  // The failed write never reached the disk.
  EXPECT_EQ(host_.ReadFile("OUT.TXT"), "AC");
  // The failed write is counted too: one open, three writes and one close.
  EXPECT_EQ(faults().operation_count(), 5);
  EXPECT_EQ(faults().operation_count(FsOperation::kWrite), 3);
}

TEST_F(FaultInjectionTest, FilterByOperationAndName) {
  // The opens and the write to NEWFILES.TXT do not match, so the first write to ALLFILES.TXT sets
  // the fault off. The lower-case filter shows that case is ignored.
  faults().FailOperation(1, dos::kDiskWriteError, {FsOperation::kWrite, "allfiles"});
  std::unique_ptr<FileHandle> news = Create("NEWFILES.TXT");
  std::unique_ptr<FileHandle> all = Create("ALLFILES.TXT");
  EXPECT_EQ(news->Write("n", 1), 0);
  EXPECT_EQ(all->Write("a", 1), dos::kDiskWriteError);
  EXPECT_EQ(all->Write("b", 1), 0);
  news->Close();
  all->Close();
  EXPECT_EQ(host_.ReadFile("ALLFILES.TXT"), "b");

  // A rename matches on either name.
  faults().FailOperation(1, dos::kAccessDenied, {FsOperation::kRename, "ALLFILES"});
  EXPECT_EQ(faults().Rename("NEWFILES.TXT", "ALLFILES.OLD"), dos::kAccessDenied);
  EXPECT_TRUE(host_.Exists("NEWFILES.TXT"));
}

TEST_F(FaultInjectionTest, DiskFillsUpAfterByteBudget) {
  faults().FailWritesAfter(5);
  std::unique_ptr<FileHandle> file = Create("BIG.TXT");
  EXPECT_EQ(file->Write("ABC", 3), 0);
  // 3 of the 5 bytes are used, so only "DE" fits; the write still reports the failure.
  EXPECT_EQ(file->Write("DEFG", 4), dos::kDiskWriteError);
  EXPECT_EQ(file->Write("H", 1), dos::kDiskWriteError);
  file->Close();
  EXPECT_EQ(host_.ReadFile("BIG.TXT"), "ABCDE");

  // Dropping the budget lets the same file be created and written again.
  faults().ClearFaults();
  file = Create("BIG.TXT");
  EXPECT_EQ(file->Write("XYZ", 3), 0);
  file->Close();
}

TEST_F(FaultInjectionTest, FailedCloseStillCloses) {
  faults().FailOperation(1, dos::kWriteFault, {FsOperation::kClose, ""});
  std::unique_ptr<FileHandle> file = Create("OUT.TXT");
  EXPECT_EQ(file->Close(), dos::kWriteFault);
  // The first close reached the target despite its error code, so the handle is already invalid
  // here.
  EXPECT_EQ(file->Close(), dos::kInvalidHandle);
}

TEST_F(FaultInjectionTest, ChosenFreeSpaceFigure) {
  faults().SetFreeBytes(32768);
  EXPECT_EQ(faults().DiskFreeBytes(0), 32768);
  EXPECT_EQ(faults().DiskFreeBytes(3), 32768);
  // From here the queries go to the target again, which reports -1 for drive 3.
  faults().SetFreeBytes(std::nullopt);
  EXPECT_GT(faults().DiskFreeBytes(0), 0);
  EXPECT_EQ(faults().DiskFreeBytes(3), -1);
}

TEST_F(FaultInjectionTest, NameOperationsFailWithoutActing) {
  host_.WriteFile("A.TXT", "a");
  faults().FailOperation(1, dos::kAccessDenied, {FsOperation::kDelete, ""});
  // Each fault has its own operation filter, so reading the attributes does not use up the one
  // waiting for the delete.
  faults().FailOperation(1, dos::kGeneralFailure, {FsOperation::kGetAttributes, ""});
  // A nonzero start shows that the failing call clears the result.
  unsigned char attributes = 0xFF;
  EXPECT_EQ(faults().GetAttributes("A.TXT", &attributes), dos::kGeneralFailure);
  EXPECT_EQ(attributes, 0);
  EXPECT_EQ(faults().Delete("A.TXT"), dos::kAccessDenied);
  EXPECT_TRUE(host_.Exists("A.TXT"));
  // The fault was spent on the first attempt, so this delete goes through.
  EXPECT_EQ(faults().Delete("A.TXT"), 0);
  EXPECT_FALSE(host_.Exists("A.TXT"));
}

}  // namespace
}  // namespace felm
