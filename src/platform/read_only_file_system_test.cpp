/*
 * Runs the read-only wrapper over a real temporary directory. One test reads through it and
 * expects no refusals; the other calls the changing operations from a table and expects each to
 * fail, to add one refusal and to leave the directory's names and bytes as they were.
 */
#include "platform/read_only_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class ReadOnlyFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.WriteFile("DATA.TXT", "board bytes");
    host_.MakeDir("DIR");
  }
  // Everything under the temporary directory: names and bytes.
  std::string Tree() {
    std::string tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host_.Path(""))) {
      tree += entry.path().string() + "\n";
      // ReadFile gets a name relative to the temporary directory, as WriteFile does, so the full
      // path is cut down first.
      if (entry.is_regular_file()) tree += host_.ReadFile(entry.path().lexically_relative(host_.Path("")));
    }
    return tree;
  }

  felm::testing::TestHost host_;
  // Declared after host_, because it is built from a pointer into it and must be destroyed before
  // it.
  ReadOnlyFileSystem files_{&host_.posix_files()};
};

TEST_F(ReadOnlyFileSystemTest, ReadsPassThrough) {
  std::unique_ptr<FileHandle> file;
  // The lower-case name also shows that the target's lookup without regard to case still works
  // through the wrapper.
  ASSERT_EQ(files_.OpenShared(host_.Path("data.txt"), OpenMode::kRead, ShareMode::kDenyWrite,
                              &file),
            dos::kOk);
  char buffer[32] = {};
  size_t got = 0;
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &got), dos::kOk);
  EXPECT_EQ(std::string(buffer, got), "board bytes");
  int64_t size = 0;
  EXPECT_EQ(file->Size(&size), dos::kOk);
  // "board bytes" is 5 + 1 + 5 = 11 characters.
  EXPECT_EQ(size, 11);
  EXPECT_EQ(file->Close(), dos::kOk);
  unsigned char attributes = 0;
  EXPECT_EQ(files_.GetAttributes(host_.Path("DIR"), &attributes), dos::kOk);
  EXPECT_NE(attributes & dos::kAttrDirectory, 0);
  EXPECT_TRUE(files_.refusals().empty());
}

TEST_F(ReadOnlyFileSystemTest, RefusesEveryOperationThatCouldChangeSomething) {
  const std::string data = host_.Path("DATA.TXT");
  const std::string fresh = host_.Path("NEW.TXT");
  std::unique_ptr<FileHandle> file;
  struct Case {
    const char* what;
    std::function<int()> operation;
  };
  const Case cases[] = {
      {"open for writing", [&] { return files_.Open(data, OpenMode::kReadWrite, &file); }},
      {"open for writing", [&] { return files_.Open(fresh, OpenMode::kCreate, &file); }},
      {"open for writing", [&] { return files_.Open(data, OpenMode::kAppend, &file); }},
      {"open for writing", [&] { return files_.Open(fresh, OpenMode::kCreateNew, &file); }},
      {"open for writing",
       [&] { return files_.Open(fresh, OpenMode::kCreatePrivate, &file); }},
      {"open for writing",
       [&] {
         // OpenShared has no check of its own; this case shows that its mode reaches the one in
         // Open.
         return files_.OpenShared(fresh, OpenMode::kOpenOrCreate, ShareMode::kDenyAll, &file);
       }},
      {"delete", [&] { return files_.Delete(data); }},
      {"rename to", [&] { return files_.Rename(data, fresh); }},
      {"replace", [&] { return files_.Replace(data, fresh); }},
      {"sync directory", [&] { return files_.SyncDirectory(host_.Path("DIR")); }},
      {"take the run lock", [&] { return files_.TakeRunLock(fresh, &file); }},
      {"write",
       [&] {
         // The open for reading succeeds and logs nothing, so the write that follows accounts for
         // the single new refusal.
         files_.Open(data, OpenMode::kRead, &file);
         return file->Write("x", 1);
       }},
      {"sync",
       [&] {
         files_.Open(data, OpenMode::kRead, &file);
         return file->Sync();
       }},
  };
  const std::string before = Tree();
  for (const Case& c : cases) {
    // Counted before the call, since refusals pile up over the whole table.
    size_t refused = files_.refusals().size();
    EXPECT_EQ(c.operation(), dos::kAccessDenied) << c.what;
    ASSERT_EQ(files_.refusals().size(), refused + 1) << c.what;
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the operation.
    EXPECT_EQ(files_.refusals().back().rfind(c.what, 0), 0u) << files_.refusals().back();
    // Refused opens leave file null; the write and sync cases leave an open handle, which is
    // closed before the next case.
    if (file) file->Close();
    file.reset();
  }
  EXPECT_EQ(Tree(), before);
  // The first refusal comes from the first table row, which names DATA.TXT, so that row has to
  // stay first.
  EXPECT_NE(files_.refusals().front().find(host_.Path("DATA.TXT")), std::string::npos);
}

}  // namespace
}  // namespace felm
