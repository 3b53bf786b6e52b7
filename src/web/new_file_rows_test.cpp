#include "web/new_file_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault_injection_file_system.h"
#include "testing/test_host.h"

namespace felm {
namespace {

using Rows = std::vector<std::pair<DosDateTime, std::string>>;

// Rows of few dates, so that many share one, of lengths 0 to a few
// hundred bytes, and one far longer than a merge buffer.
Rows SomeRows(size_t count) {
  Rows rows;
  uint32_t seed = 12345;
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Dates with the high bit set order above the others, as a DOS date
    // from 2044 on does.
    const DosDateTime date = static_cast<DosDateTime>(((seed >> 8) % 7) * 0x12345678u);
    std::string row = "row " + std::to_string(i) + ":";
    row.append((seed >> 16) % 300, static_cast<char>('a' + i % 26));
    if (i == count / 2) row.append(700 * 1024, 'L');
    if (i % 17 == 0) row.clear();
    rows.emplace_back(date, std::move(row));
  }
  return rows;
}

Rows Expected(Rows rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return static_cast<uint32_t>(a.first) > static_cast<uint32_t>(b.first);
  });
  return rows;
}

Rows ReadBack(NewFileRows& rows) {
  Rows out;
  DosDateTime date = 0;
  std::string row;
  while (rows.Next(&date, &row)) out.emplace_back(date, row);
  return out;
}

// Newest first, rows of one date in the order they came, whether they all
// stay in memory or go out in many runs, however small.
TEST(NewFileRowsTest, HandsBackNewestFirstInTheOrderTheyCame) {
  struct Case {
    const char* what;
    bool work;
    size_t budget;
    size_t count;
  };
  const Case cases[] = {
      {"no rows", true, 1024, 0},
      {"in memory", false, 16, 500},
      {"under the budget", true, 1 << 24, 500},
      {"one run per row", true, 0, 300},
      {"runs of a few rows", true, 1000, 2000},
      {"two runs", true, 600 * 1024, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestHost host;
    std::unique_ptr<DirectoryHandle> work;
    ASSERT_EQ(host.files().MakePrivateDirectory("WORK", {}, &work), 0);
    const Rows rows = SomeRows(c.count);
    NewFileRows kept(c.work ? work.get() : nullptr, "rows", c.budget);
    for (const auto& [date, row] : rows) kept.Add(date, row);
    EXPECT_EQ(kept.size(), rows.size());
    ASSERT_EQ(kept.Sort(), 0);
    const Rows back = ReadBack(kept);
    ASSERT_EQ(back.size(), rows.size());
    EXPECT_TRUE(back == Expected(rows));
    EXPECT_EQ(kept.Finish(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(host.Path("WORK")));
  }
}

// A work file that cannot be written ends the reading with the failure's
// code, and goes.
TEST(NewFileRowsTest, AFailedWorkFileIsTold) {
  testing::TestHost host;
  FaultInjectionFileSystem files(&host.files());
  std::unique_ptr<DirectoryHandle> work;
  ASSERT_EQ(files.MakePrivateDirectory("WORK", {}, &work), 0);
  files.FailWritesAfter(5000);
  NewFileRows kept(work.get(), "rows", 1000);
  for (const auto& [date, row] : SomeRows(200)) kept.Add(date, row);
  EXPECT_EQ(kept.Sort(), 101);
  DosDateTime date = 0;
  std::string row;
  EXPECT_FALSE(kept.Next(&date, &row));
  EXPECT_EQ(kept.Finish(), 101);
  EXPECT_TRUE(std::filesystem::is_empty(host.Path("WORK")));
}

}  // namespace
}  // namespace felm
