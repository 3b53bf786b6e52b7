/*
 * Tests the group index twice: on a small table with the expected areas written out, and on 500
 * random areas against a plain scan of the same table.
 */
#include "config/area_groups.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace felm {
namespace {

// Copies the span into a vector, which EXPECT_EQ can compare; a span has no equality operator.
std::vector<uint32_t> Areas(const AreaGroupIndex& index, uint16_t group) {
  std::span<const uint32_t> areas = index.AreasOf(group);
  return {areas.begin(), areas.end()};
}

TEST(AreaGroupIndexTest, ListsEachAreaOnceUnderEachOfItsGroups) {
  // Area 2 names group 7 twice; area 3 has only the default 0 fields but
  // group 65535.
  std::vector<AreaGroups> table{
      {1, {1, 0, 0, 0}}, {2, {7, 0, 7, 5}}, {3, {65535, 0, 0, 0}}, {4, {5, 5, 5, 5}}};
  AreaGroupIndex index(table);
  EXPECT_EQ(Areas(index, 0), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Areas(index, 1), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Areas(index, 5), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(Areas(index, 7), (std::vector<uint32_t>{2}));
  // The highest possible group: its end offset is at 65536, past the range of uint16_t.
  EXPECT_EQ(Areas(index, 65535), (std::vector<uint32_t>{3}));
  // Group 2 lies below the highest group but has no areas, so its two offsets are equal.
  EXPECT_TRUE(Areas(index, 2).empty());
  EXPECT_TRUE(Areas(AreaGroupIndex({}), 0).empty());
}

// The index must name for a range exactly the areas a scan of the table
// with InGroupRange finds.
TEST(AreaGroupIndexTest, ARangeNamesWhatAScanOfTheTableFinds) {
  // The fixed seed gives the same table in every run.
  std::mt19937 random(19);
  std::vector<AreaGroups> table;
  for (uint32_t area = 1; area <= 500; ++area) {
    AreaGroups groups;
    groups.area = area;
    for (uint16_t& g : groups.groups)
      g = static_cast<uint16_t>(random() % 3 == 0 ? random() % 65536 : random() % 40);
    table.push_back(groups);
  }
  AreaGroupIndex index(table);
  const std::pair<int64_t, int64_t> ranges[] = {{0, 0}, {1, 30}, {5, 5}, {39, 65535}, {0, 65535}};
  for (auto [first, last] : ranges) {
    // Sets, because an area turns up once for each of its groups in the range.
    std::set<uint32_t> scanned, indexed;
    for (const AreaGroups& area : table)
      if (area.InGroupRange(first, last)) scanned.insert(area.area);
    // A 16-bit counter would wrap at 65535 and never end the loop.
    for (int64_t g = first; g <= last; ++g)
      for (uint32_t area : index.AreasOf(static_cast<uint16_t>(g))) indexed.insert(area);
    EXPECT_EQ(indexed, scanned) << first << "-" << last;
  }
}

}  // namespace
}  // namespace felm
