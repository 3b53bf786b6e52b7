/*
 * Runs a table of PATH values through PathDirectories.
 */
#include "support/path_list.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

TEST(PathListTest, PathDirectoriesOfDosAndHostLists) {
  using List = std::vector<std::string>;
  // "C:\CFG" must not split at its drive colon, and neither a final ";" nor an empty value may add
  // an empty directory.
  struct Case {
    const char* value;
    List expected;
  } cases[] = {
      {"C:\\CFG", List{"C:\\CFG"}},
      {"C:\\CFG;D:\\BIN", List{"C:\\CFG", "D:\\BIN"}},
      {"C:\\UTIL;", List{"C:\\UTIL"}},
      {"/usr/local/bin:/usr/bin", List{"/usr/local/bin", "/usr/bin"}},
      {"/etc/felm", List{"/etc/felm"}},
      {"", List{}},
  };
  for (const Case& c : cases) EXPECT_EQ(PathDirectories(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace felm
