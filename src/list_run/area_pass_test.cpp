/*
 * Checks which areas are picked from a board, in what order, and what selecting does to the
 * section's flags and the list destination. Most tests add areas, adjust the section and compare
 * the numbers that Selected() returns; two run the whole listing and look at the screen or the
 * list text. Areas are numbered from 1 in the order they are added, so the expected numbers can be
 * read off the calls.
 */
#include "list_run/area_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/list_test_fixture.h"

namespace felm {
namespace {

class AreaPassTest : public ListRunFixture {
 protected:
  // Writes the board on each call, so a test may change its areas or section between two
  // selections.
  std::vector<uint32_t> Selected() {
    WriteBoard();
    std::vector<uint32_t> numbers;
    for (const ListedArea& area : SelectListedAreas(context_, section_))
      numbers.push_back(area.number);
    return numbers;
  }
  // Area groups, alternate groups 1 to 3.
  uint32_t Area(std::array<uint16_t, 4> groups, const std::string& name = "Area") {
    return AddArea(name, {}, groups);
  }
};

// Wider numbers take more columns: a cut number would name another area.
TEST_F(AreaPassTest, ProgressLineNamesTheWholeAreaNumber) {
  for (int i = 1; i < 1234; ++i) AddArea("Empty", {});
  AddArea("Big", {File("A.ZIP", 1, "a")});
  AddArea("Small", {});
  // Leaves area 1234 as the last one listed, so its progress line is still on the screen when the
  // run ends.
  section_.selection.Set(1235, false);
  Run();
  EXPECT_EQ(host_.screen().RowText(12), "Reading area # 1234 - Big");
}

TEST_F(AreaPassTest, PlainFormKeepsAreaOrderWhateverTheGroups) {
  Area({9, 0, 0, 0});
  Area({1, 0, 0, 0});
  Area({5, 0, 0, 0}, "");  // an empty slot
  Area({0, 0, 0, 0});
  uint32_t unselected = Area({1, 0, 0, 0});
  section_.selection.Set(unselected, false);
  // The empty slot is skipped but still uses up number 3, so the area after it is 4.
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1, 2, 4}));
}

TEST_F(AreaPassTest, SecurityRangeIsInclusive) {
  for (uint16_t security : {9, 10, 11}) {
    Area({});
    areas_.back().security = security;
  }
  // Securities 9, 10 and 11 belong to areas 1, 2 and 3, so each bound has a neighbour just outside
  // it.
  section_.minimum_security = 10;
  section_.maximum_security = 10;
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{2}));
}

TEST_F(AreaPassTest, GroupFormListsUnderTheLowestGroupOfTheRange) {
  section_.sort_by_groups = true;  // no INCLUDE_FGROUPS: groups 1 to 30
  uint32_t a1 = Area({3, 0, 0, 0});
  uint32_t a2 = Area({7, 2, 0, 0});  // listed once, under group 2
  uint32_t none = Area({0, 0, 0, 0});
  uint32_t high = Area({31, 0, 0, 0});
  uint32_t a5 = Area({2, 0, 0, 0});
  uint32_t a6 = Area({0, 40, 0, 1});
  // The sort groups are 1 for a6, 2 for a2 and a5, and 3 for a1. The tie at 2 is settled by area
  // number, and the 40 in a6 lies outside the range.
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{a6, a2, a5, a1}));
  // Taken areas lose their flag; areas in no group of the range keep theirs.
  for (uint32_t taken : {a1, a2, a5, a6}) EXPECT_FALSE(section_.selection.Get(taken));
  EXPECT_TRUE(section_.selection.Get(none));
  EXPECT_TRUE(section_.selection.Get(high));
}

TEST_F(AreaPassTest, GroupRangeFromTheSection) {
  struct Case {
    int32_t low;
    int32_t high;
    std::vector<uint32_t> listed;
  };
  // In the range 30 to 40, area 4 comes first through its alternate group 30, and area 3 follows
  // with group 40. The last range checks that groups near the top of 16 bits are not taken for
  // negative numbers.
  const Case cases[] = {
      {5, 5, {2}},
      {30, 40, {4, 3}},
      // Every area has a 0 among its alternate groups, so all of them are in
      // group 0.
      {0, 3, {1, 2, 3, 4, 5, 6}},
      {65000, 65535, {6}},
  };
  for (const Case& c : cases) {
    // Starting from an empty board makes the six areas 1 to 6 again in every case, and their flags
    // do not depend on what the case before cleared.
    areas_.clear();
    section_.selection.ClearAll();
    section_.sort_by_groups = true;
    section_.group_range_low = c.low;
    section_.group_range_high = c.high;
    Area({1, 0, 0, 0});
    Area({5, 0, 0, 0});
    Area({40, 0, 0, 0});
    Area({0, 0, 30, 0});
    Area({0, 0, 0, 0});
    Area({65535, 0, 0, 0});
    EXPECT_EQ(Selected(), c.listed) << c.low << ".." << c.high;
  }
}

TEST_F(AreaPassTest, ListDestinationFromTheFdbArea) {
  Area({});
  Area({});
  section_.fdb_area = 2;
  section_.fdb_area_valid = true;
  // Called for its effect on the context; the returned numbers do not matter here.
  Selected();
  EXPECT_EQ(context_.list_destination, "C:\\FILES\\Area");
  // A number beyond FILES.RA leaves it as it was; it is never cleared.
  context_.list_destination = "KEEP";
  section_.fdb_area = 12;
  Selected();
  EXPECT_EQ(context_.list_destination, "KEEP");
  // Not valid: no copy.
  section_.fdb_area = 1;
  section_.fdb_area_valid = false;
  Selected();
  EXPECT_EQ(context_.list_destination, "KEEP");
}

TEST_F(AreaPassTest, ListDestinationIsTakenFromAnUnlistedRecord) {
  section_.sort_by_groups = true;
  section_.fdb_area = 1;
  section_.fdb_area_valid = true;
  Area({99, 0, 0, 0}, "");  // empty name, no group in range
  EXPECT_TRUE(Selected().empty());
  // The path in the record ends with the area's name, which is empty here, so only the directory
  // is left.
  EXPECT_EQ(context_.list_destination, "C:\\FILES\\");
}

TEST_F(AreaPassTest, AreasBeyondFifteenHundred) {
  for (int i = 0; i < 1600; ++i) Area({});
  section_.selection.ClearAll();
  // Only the last record is selected, so the reading has to get through all 1600 to find it.
  section_.selection.Set(1600, true);
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1600}));
}

TEST_F(AreaPassTest, GroupFormOrderInTheList) {
  section_.sort_by_groups = true;
  AddArea("Second", {File("B.ZIP", 1, "b")}, {9, 0, 0, 0});
  AddArea("First", {File("A.ZIP", 1, "a")}, {4, 0, 0, 0});
  AddArea("Ungrouped", {File("C.ZIP", 1, "c")}, {0, 0, 0, 0});
  Run();
  std::string list = List();
  size_t first = list.find("Area  # 2 : First");
  size_t second = list.find("Area  # 1 : Second");
  // Both positions must be real before they are compared: npos is the largest value, so a missing
  // second title would pass the order check.
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  // Its groups are all 0, below the default range that starts at 1.
  EXPECT_EQ(list.find("Ungrouped"), std::string::npos);
}

}  // namespace
}  // namespace felm
