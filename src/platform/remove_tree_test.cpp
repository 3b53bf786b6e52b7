#include "platform/remove_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/refusing_thread_starter.h"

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
  static std::string Numbered(const char* stem, int i) {
    std::string name = stem;
    name += std::to_string(i);
    return name;
  }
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

// Directories of many files, as a site's search index has them, are
// emptied several files at a time: links among the files, to files and
// directories outside and to nothing, go as links, every file goes, and the
// directories go after their contents. Alike on one thread, on a crew, and
// on a crew the system gave fewer threads than asked for.
TEST_F(RemoveTreeTest, ManyFilesWithLinksAmongThemAllGo) {
  RefusingThreadStarter third_refused(3);
  RefusingThreadStarter all_refused(1);
  const ThreadBudget budgets[] = {ThreadBudget(), ThreadBudget(8), ThreadBudget(8, &third_refused),
                                  ThreadBudget(8, &all_refused)};
  for (const ThreadBudget& budget : budgets) {
    SCOPED_TRACE(budget.threads());
    fs::path outside = root_ / "outside";
    fs::create_directories(outside / "keep");
    for (int i = 0; i < 50; ++i) Write(outside / "keep" / (Numbered("page", i) + ".html"));
    fs::path site = root_ / "site";
    for (const char* dir : {"", "s", "s/a", "s/a/b", "t"}) {
      fs::create_directories(site / dir);
      for (int i = 0; i < 600; ++i) {
        fs::path name = site / dir / Numbered("f", i);
        switch (i % 10) {
          case 3:
            fs::create_symlink(outside / "keep" / (Numbered("page", i % 50) + ".html"), name);
            break;
          case 5:
            fs::create_directory_symlink(outside, name);
            break;
          case 7:
            fs::create_symlink(root_ / "nowhere", name);
            break;
          case 9:
            fs::create_directory_symlink(outside / "keep", name);
            break;
          default:
            Write(name);
        }
      }
    }

    EXPECT_EQ(RemoveHostTree(site.string(), budget), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(site)));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(outside / "keep"))
      kept += entry.is_regular_file();
    EXPECT_EQ(kept, 50);
  }
  EXPECT_EQ(third_refused.started(), 2);
  EXPECT_EQ(all_refused.started(), 0);
}

TEST_F(RemoveTreeTest, WhatIsNoDirectoryIsNamedByItsErrno) {
  // A link is no directory either: it is never followed, even at the top.
  Write(root_ / "plain");
  fs::create_symlink(root_ / "missing", root_ / "dangling");
  fs::create_directory(root_ / "real");
  fs::create_directory_symlink(root_ / "real", root_ / "link");
  const struct {
    const char* name;
    int code;
  } cases[] = {{"missing", ENOENT}, {"plain", ENOTDIR}, {"dangling", ENOTDIR}, {"link", ENOTDIR}};
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveHostTree((root_ / c.name).string()), c.code) << c.name;
  }
  EXPECT_TRUE(fs::exists(root_ / "plain"));
  EXPECT_TRUE(fs::exists(root_ / "real"));
}

// The top directory's hidden files (a site's mark) go last, and stay
// when the rest could not all go: here a tree deeper than any the program
// makes.
TEST_F(RemoveTreeTest, MarkGoesLastAndStaysOnWhatIsLeft) {
  fs::path site = root_ / "site";
  fs::path deep = site / "s";
  for (int i = 0; i < 70; ++i) deep /= "d";
  fs::create_directories(deep);
  Write(site / ".mark");
  Write(site / "index.html");
  EXPECT_EQ(RemoveHostTree(site.string()), ELOOP);
  EXPECT_TRUE(fs::exists(site / ".mark"));
  EXPECT_FALSE(fs::exists(site / "index.html"));

  fs::path flat = root_ / "flat";
  fs::create_directories(flat / "s");
  Write(flat / ".mark");
  Write(flat / "s" / "a.js");
  EXPECT_EQ(RemoveHostTree(flat.string()), 0);
  EXPECT_FALSE(fs::exists(flat));
}

}  // namespace
}  // namespace felm
