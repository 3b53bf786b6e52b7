/*
 * Puts four wrappers in turn over a fake file system with recognisable answers and reads those
 * answers back through a FileSystem pointer, so a call that stops at the wrapper shows up as a
 * wrong value. A second test covers the opposite case, where the read-only wrapper must answer by
 * itself: it refuses both kinds of sync and records each refusal.
 */
#include "platform/file_system_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "platform/fault_injection_file_system.h"
#include "platform/read_only_file_system.h"
#include "platform/serialized_file_system.h"

namespace felm {
namespace {

// Answers every question with a figure of its own, so that a wrapper that
// answers from FileSystem's defaults instead shows.
class AnsweringFiles : public FileSystem {
 public:
  // Fails without touching the handle; the tests here open no file.
  int Open(const std::string&, OpenMode, std::unique_ptr<FileHandle>*) override {
    return dos::kFileNotFound;
  }
  int GetAttributes(const std::string&, unsigned char* attributes) override {
    *attributes = 0x20;
    return 0;
  }
  int Delete(const std::string&) override { return 0; }
  int Rename(const std::string&, const std::string&) override { return 0; }
  int Replace(const std::string&, const std::string&) override { return 0; }
  int64_t DiskFreeBytes(int) override { return 1000; }
  std::string HostPath(const std::string& name) override { return "/host/" + name; }
  int CheckWriteAccess(const std::string&) override { return dos::kAccessDenied; }
  int64_t OpenFileLimit() override { return 77; }
  int64_t FreeBytesAt(const std::string&) override { return 4242; }
  // The stamp is reset first, so `exists` and the size of 99 are the only fields set apart from
  // the defaults.
  int StampAsListed(const std::string&, FileStamp* stamp) override {
    *stamp = FileStamp{};
    stamp->exists = true;
    stamp->size = 99;
    return 0;
  }
  bool RootInOpenDirectory(const std::string&) override { return true; }
  bool RunLockHeld(const std::string&) override { return true; }
  std::string UnmappedDrive(const std::string&) override { return "Q:"; }
};

TEST(FileSystemWrapperTest, EveryWrapperAsksTheTargetWhatItDoesNotChange) {
  // Each row pairs a label for failure messages with a factory. The lambdas return pointers to
  // different wrapper types, which std::function converts to the common FileSystem pointer.
  const struct {
    const char* wrapper;
    std::function<std::unique_ptr<FileSystem>(FileSystem*)> make;
  } cases[] = {
      {"plain", [](FileSystem* t) { return std::make_unique<FileSystemWrapper>(t); }},
      {"serialized", [](FileSystem* t) { return std::make_unique<SerializedFileSystem>(t); }},
      {"read-only", [](FileSystem* t) { return std::make_unique<ReadOnlyFileSystem>(t); }},
      {"fault injection",
       [](FileSystem* t) { return std::make_unique<FaultInjectionFileSystem>(t); }},
  };
  for (const auto& c : cases) {
    // Declared before `files` so that it is destroyed after it: the wrapper only borrows its
    // target.
    AnsweringFiles target;
    std::unique_ptr<FileSystem> files = c.make(&target);
    EXPECT_EQ(files->CheckWriteAccess("LISTS"), dos::kAccessDenied) << c.wrapper;
    EXPECT_EQ(files->OpenFileLimit(), 77) << c.wrapper;
    EXPECT_EQ(files->FreeBytesAt("LISTS"), 4242) << c.wrapper;
    FileStamp stamp;
    EXPECT_EQ(files->StampAsListed("FDB1.HDR", &stamp), 0) << c.wrapper;
    EXPECT_EQ(stamp.size, 99) << c.wrapper;
    EXPECT_TRUE(files->RootInOpenDirectory("www/site")) << c.wrapper;
    EXPECT_TRUE(files->RunLockHeld("FELM.LCK")) << c.wrapper;
    EXPECT_EQ(files->UnmappedDrive("Q:\\X"), "Q:") << c.wrapper;
    // The expected value is built from the argument, so this shows that the name reaches the
    // target as well as that the answer comes back.
    EXPECT_EQ(files->HostPath("A"), "/host/A") << c.wrapper;
  }
}

TEST(FileSystemWrapperTest, TheReadOnlyFileSystemRefusesEverySync) {
  AnsweringFiles target;
  ReadOnlyFileSystem files(&target);
  EXPECT_EQ(files.SyncDirectory("LISTS"), dos::kAccessDenied);
  EXPECT_EQ(files.SyncFileSystem("LISTS"), dos::kAccessDenied);
  // Two refused calls leave two entries, so a refusal is recorded and not just returned.
  EXPECT_EQ(files.refusals().size(), 2u);
}

}  // namespace
}  // namespace felm
