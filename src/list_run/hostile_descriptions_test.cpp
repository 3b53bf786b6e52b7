// Header and description files that break the packed layout: whatever they
// hold, no zero byte reaches a list and no entry shows text that is not its
// own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/list_test_fixture.h"

namespace felm {
namespace {

using HostileDescriptionsTest = ListRunFixture;

// The pointer goes into the header as it stands, as an offset into Case::text that may be negative
// or lie beyond its end.
struct Entry {
  std::string name;
  int32_t pointer;
};

// An empty `lines` means that the run must stop instead of making a list.
struct Case {
  const char* what;
  std::vector<Entry> entries;
  std::string text;                // the description file
  std::vector<std::string> lines;  // expected entry lines, in order
};

// The name is filled up to 12 columns, so it may have at most 12 characters; a longer one would
// make the unsigned subtraction wrap. Size 1 and 10-01-24 match the File(name, 1, "") entries
// below.
std::string Line(const std::string& name, const std::string& description) {
  std::string padded = name + std::string(12 - name.size(), ' ');
  return padded + "       1 10-01-24 " + description + "\r\n";
}

TEST_F(HostileDescriptionsTest, DescriptionsNeverCarryZeroBytesOrForeignText) {
  // Texts with zero bytes are built with an explicit length, since a plain literal would end at
  // the first zero. In "one\0two" with pointers 0 and 4, the first entry owns bytes 0 to 3 with
  // its zero, the last one bytes 4 to 6 without any.
  const Case cases[] = {
      {"last description without its zero keeps every byte",
       {{"A.ZIP", 0}},
       "abc",
       {Line("A.ZIP", "abc")}},
      {"last description loses only its zero",
       {{"A.ZIP", 0}},
       std::string("abc\0", 4),
       {Line("A.ZIP", "abc")}},
      {"two entries, the last one without a zero",
       {{"A.ZIP", 0}, {"B.ZIP", 4}},
       std::string("one\0two", 7),
       {Line("A.ZIP", "one"), Line("B.ZIP", "two")}},
      {"single record with a negative pointer",
       {{"A.ZIP", -1}},
       std::string("junk\0", 5),
       {Line("A.ZIP", "")}},
      {"last record with a negative pointer",
       {{"A.ZIP", 0}, {"B.ZIP", -7}},
       std::string("one\0", 4),
       {}},  // a negative successor pointer stops the run
      {"single record pointing beyond the file",
       {{"A.ZIP", 99}},
       std::string("junk\0", 5),
       {Line("A.ZIP", "")}},
      {"description cut short by the end of the file",
       {{"A.ZIP", 0}, {"B.ZIP", 10}},
       std::string("ab\0", 3),
       {Line("A.ZIP", "ab")}},
      {"zero inside a description ends it",
       {{"A.ZIP", 0}, {"B.ZIP", 8}},
       std::string("ab\0cdefg"
                   "xy\0",
                   11),
       {Line("A.ZIP", "ab"), Line("B.ZIP", "xy")}},
      {"file name with a zero byte",
       {{std::string("AB\0.ZIP", 7), 0}},
       std::string("d\0", 2),
       {Line("AB", "d")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDownBoard();
    AddArea("Odd", {});
    std::vector<FdbHeader> headers;
    for (const Entry& e : c.entries) headers.push_back(MakeHeader(File(e.name, 1, ""), e.pointer));
    // Replaces the files of area 1 with the case's own pointers and text, which the entry-based
    // AddArea does not take.
    ASSERT_TRUE(WriteAreaRaw(host_.Path("FDB"), 1, headers, c.text));
    // RunToStop gives -1 for a run that reached its end, so any other code counts as a stop.
    if (c.lines.empty()) {
      EXPECT_NE(RunToStop(), -1);
      continue;
    }
    ASSERT_TRUE(Run().allfiles_published);
    std::string list = List();
    EXPECT_EQ(list.find('\0'), std::string::npos);
    size_t at = 0;
    for (const std::string& line : c.lines) {
      // Searching on from the previous match checks the order of the lines too.
      at = list.find(line, at);
      EXPECT_NE(at, std::string::npos) << line;
    }
  }
}

TEST_F(HostileDescriptionsTest, AreaNameEndsAtAZeroByte) {
  // Length 10 keeps the zero and "junk" in the name: 5 + 1 + 4 bytes.
  AddArea(std::string("Tools\0junk", 10), {File("A.ZIP", 1, "a")});
  ASSERT_TRUE(Run().allfiles_published);
  std::string list = List();
  EXPECT_EQ(list.find('\0'), std::string::npos);
  EXPECT_NE(list.find("Area  # 1 : Tools "), std::string::npos);
}

}  // namespace
}  // namespace felm
