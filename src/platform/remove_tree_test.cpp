#include "platform/remove_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace felm {
namespace {

namespace fs = std::filesystem;

class RemoveTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "felm-remove-tree-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  void Write(const fs::path& path) { std::ofstream(path) << "x"; }
  fs::path root_;
};

// A site's tree: files and directories several deep, removed whole; a
// link to a directory outside goes as a link and what it points to stays.
TEST_F(RemoveTreeTest, RemovesTheTreeAndNeverFollowsLinks) {
  fs::path outside = root_ / "outside";
  fs::create_directories(outside / "keep");
  Write(outside / "keep" / "page.html");
  fs::path site = root_ / "site";
  fs::create_directories(site / "s" / "deep" / "deeper");
  Write(site / "index.html");
  Write(site / "s" / "ab.js");
  Write(site / "s" / "deep" / "deeper" / "e0.js");
  fs::create_directory_symlink(outside, site / "s" / "web-root");
  fs::create_symlink(outside / "keep" / "page.html", site / "linked.html");

  EXPECT_EQ(RemoveHostTree(site.string()), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(site)));
  EXPECT_TRUE(fs::exists(outside / "keep" / "page.html"));
}

TEST_F(RemoveTreeTest, AMissingDirectoryIsAnError) {
  EXPECT_NE(RemoveHostTree((root_ / "missing").string()), 0);
}

}  // namespace
}  // namespace felm
