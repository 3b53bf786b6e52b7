/*
 * Applies single configuration lines to a RunSection and checks the fields they leave, then checks
 * how list values split into number ranges. The fixture holds one section, a clock that stands
 * still and a small group table, so lines applied in turn within a test build on each other as the
 * lines of a section do. A test that needs a clean start replaces the section or clears its
 * selection itself. Comments and the "***" line are outside these tests, because ParseSection
 * deals with them before or around ApplyConfigLine.
 */
#include "config/section_parser.h"

#include <gtest/gtest.h>

#include "config/area_lists.h"

namespace felm {
namespace {

class FixedClock : public Clock {
 public:
  LocalDateTime Now() override { return now; }
  // Standing still at 14 October 1994, 10:35:12, it lets the NEW_DAYS test state its cutoff as a
  // plain date.
  LocalDateTime now{1994, 10, 14, 10, 35, 12, 0};
};

// Three areas: 1 in group 1, 2 in groups 7 and 5 (alternate 2), 3 with all
// fields 0 but group 2.
class TableGroups : public AreaGroupSource {
 public:
  const std::vector<AreaGroups>& Load() override {
    // Counted so that the group tests can tell whether several lines, or one wide range, load the
    // table again.
    ++loads;
    return table;
  }
  int loads = 0;
  std::vector<AreaGroups> table{{1, {1, 0, 0, 0}}, {2, {7, 0, 5, 0}}, {3, {2, 0, 0, 0}}};
};

class ConfigLineTest : public ::testing::Test {
 protected:
  // Takes the line by value because ApplyConfigLine consumes its buffer. The result tells whether
  // a keyword matched, not whether its value was usable.
  bool Apply(std::string line) { return ApplyConfigLine(line, section_, clock_, groups_); }
  std::vector<uint32_t> Selected() {
    std::vector<uint32_t> areas;
    // Starts at 0 so that a wrongly marked area 0 shows up. Areas above 20 are not seen here, so
    // tests of high numbers ask the selection directly.
    for (uint32_t n = 0; n <= 20; ++n)
      if (section_.selection.Get(n)) areas.push_back(n);
    return areas;
  }
  RunSection section_;
  FixedClock clock_;
  TableGroups groups_;
};

// Only the section's own lines count, each keyword once; the values carry
// over to the next section, the names do not.
TEST_F(ConfigLineTest, NamedOutputsOfTheSectionsOwnLines) {
  for (const char* line : {"OUTPUT_NEWFILES NEW.TXT", "FDB_AREA 0", "ARCHIVER zip",
                           "OUTPUT_NEWFILES NEW2.TXT", "FEED_NEWFILES new.xml",
                           "OUTPUT_ALLFILES ALL.TXT", "NEW_DAYS 7"})
    Apply(line);
  // The second OUTPUT_NEWFILES adds no entry, and FDB_AREA is noted although its value 0 is not
  // valid. OUTPUT_ALLFILES and NEW_DAYS are absent because they do not ask for something made from
  // the allfiles list.
  EXPECT_EQ(section_.named_outputs, (std::vector<std::string>{"OUTPUT_NEWFILES", "FDB_AREA",
                                                              "ARCHIVER", "FEED_NEWFILES"}));
  ResetSectionDefaults(section_);
  EXPECT_TRUE(section_.named_outputs.empty());
  EXPECT_EQ(section_.archiver, "zip");
}

// The first letter of the trimmed, upper-cased value decides: "kb" counts as K, while "1" is not
// Y. COMPRESS_FILEBASE works the other way round and is on unless the letter is N, so an empty
// value turns it on. INCLUDE_SITEINFO is found anywhere in the line and needs no space after it:
// the skip of 17 is limited to the 16 characters there, which leaves an empty value and so off.
TEST_F(ConfigLineTest, FlagsTakeTheirLetter) {
  struct Case {
    const char* line;
    bool RunSection::*flag;
    bool expected;
  } cases[] = {
      {"SORT_BY_GROUPS yes", &RunSection::sort_by_groups, true},
      {"SORT_BY_GROUPS 1", &RunSection::sort_by_groups, false},
      {"SHOW_SIZE kb", &RunSection::show_size_kb, true},
      {"SHOW_SIZE bytes", &RunSection::show_size_kb, false},
      {"ARCHIVE_METHOD move", &RunSection::archive_method_move, true},
      {"ARCHIVE_METHOD add", &RunSection::archive_method_move, false},
      {"INCLUDE_DOWNLOADCOUNTERS y", &RunSection::include_download_counters, true},
      {"COMPRESS_FILEBASE ", &RunSection::compress_filebase, true},
      {"COMPRESS_FILEBASE no", &RunSection::compress_filebase, false},
      {"COMPRESS_FILEBASE Yes", &RunSection::compress_filebase, true},
      {"INCLUDE_SITEINFO Yes", &RunSection::include_siteinfo, true},
      {"INCLUDE_SITEINFO", &RunSection::include_siteinfo, false},
  };
  for (const Case& c : cases) {
    section_ = RunSection();
    section_.compress_filebase = !c.expected;
    // Starting from the opposite value makes a line that sets nothing fail. Otherwise "SHOW_SIZE
    // bytes" would pass on the default alone.
    section_.*c.flag = !c.expected;
    Apply(c.line);
    EXPECT_EQ(section_.*c.flag, c.expected) << c.line;
  }
}

TEST_F(ConfigLineTest, KeywordNeedsOneSpaceAfterIt) {
  // The default is true, so it is turned off first; a line matched by mistake would turn it on
  // again.
  section_.compress_filebase = false;
  EXPECT_FALSE(Apply("COMPRESS_FILEBASE"));
  EXPECT_FALSE(Apply("COMPRESS_FILEBASE\tYes"));
  EXPECT_FALSE(section_.compress_filebase);
  EXPECT_FALSE(Apply("output_allfiles C:\\LISTS\\ALL.TXT"));
  EXPECT_FALSE(Apply("sort_by_groups yes"));
  EXPECT_FALSE(section_.sort_by_groups);
  EXPECT_EQ(section_.output_allfiles, "");
}

TEST_F(ConfigLineTest, NumbersKeepTheirWidth) {
  Apply("MAXIMUM_SECURITY 70000");
  // Security levels keep the low 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535. A value that
  // is no number reads as 0.
  EXPECT_EQ(section_.maximum_security, 4464);
  Apply("MINIMUM_SECURITY -1");
  EXPECT_EQ(section_.minimum_security, 65535);
  Apply("MAXIMUM_SECURITY abc");
  EXPECT_EQ(section_.maximum_security, 0);
  // FDB_AREA is range-checked at full width instead of wrapped, so 70000 is invalid rather than
  // area 4464.
  for (const char* line : {"FDB_AREA 0", "FDB_AREA 70000"}) {
    Apply(line);
    EXPECT_FALSE(section_.fdb_area_valid) << line;
  }
  Apply("FDB_AREA 12");
  EXPECT_TRUE(section_.fdb_area_valid);
  EXPECT_EQ(section_.fdb_area, 12);
}

// These keywords match anywhere, but 16 characters are always dropped from the start of the line:
// the 15 of the keyword and one space. One leading blank does no harm, since the space left over
// is trimmed. Two blanks leave the keyword's last letter in the name, giving "S TWO.TXT".
TEST_F(ConfigLineTest, HeaderNameIsTakenFromColumn17) {
  Apply("HEADER_ALLFILES C:\\RA\\HEAD.TXT");
  EXPECT_EQ(section_.header_allfiles, "C:\\RA\\HEAD.TXT");
  Apply(" HEADER_ALLFILES ONE.TXT");
  EXPECT_EQ(section_.header_allfiles, "ONE.TXT");
  Apply("  HEADER_ALLFILES TWO.TXT");
  EXPECT_EQ(section_.header_allfiles, "S TWO.TXT");
  // The " ; " pushes the keyword three places right, so "ES" stays in the name. ParseSection takes
  // a line as a comment when ';' is its very first character, which is not so here.
  Apply(" ; FOOTER_NEWFILES FOOT.TXT");
  EXPECT_EQ(section_.footer_newfiles, "ES FOOT.TXT");
}

TEST_F(ConfigLineTest, TextsAndFileNames) {
  Apply("OUTPUT_NEWFILES   C:\\LISTS\\NEW.TXT  ");
  EXPECT_EQ(section_.output_newfiles, "C:\\LISTS\\NEW.TXT");
  EXPECT_TRUE(section_.want_new_files);
  // Names are kept whole, and lose the blanks and tabs an editor leaves.
  Apply("OUTPUT_ALLFILES " + std::string(200, 'A'));
  EXPECT_EQ(section_.output_allfiles, std::string(200, 'A'));
  Apply("OUTPUT_ALLFILES /srv/lists/ALLFILES.TXT\t \t");
  EXPECT_EQ(section_.output_allfiles, "/srv/lists/ALLFILES.TXT");
  Apply("HEADER_ALLFILES head er.txt \t");
  EXPECT_EQ(section_.header_allfiles, "head er.txt");
  Apply("DATEFORMAT dd-mmm-yy");
  EXPECT_EQ(section_.date_format, "DD-MMM-YY");
  // Blanks inside a text are kept; those around it are trimmed.
  Apply("INFO_ADLINE2 Call us  today");
  EXPECT_EQ(section_.info_adlines[1], "Call us  today");
  Apply("MISSING_TEXT  offline ");
  EXPECT_EQ(section_.missing_text, "offline");
}

TEST_F(ConfigLineTest, LineEndsAtAZeroByte) {
  // The length is passed because a string built from the bare literal would already end at the
  // zero byte, leaving nothing for the parser to cut.
  EXPECT_TRUE(Apply(std::string("OUTPUT_ALLFILES C:\\LISTS\\ALL.TXT\0X", 34)));
  EXPECT_EQ(section_.output_allfiles, "C:\\LISTS\\ALL.TXT");
  EXPECT_TRUE(Apply(std::string("MISSING_TEXT off\0line", 22)));
  EXPECT_EQ(section_.missing_text, "off");
  // With the zero byte first, the line is empty and the keyword behind it is not seen.
  EXPECT_FALSE(Apply(std::string("\0OUTPUT_NEWFILES X", 19)));
}

TEST_F(ConfigLineTest, WebCopyNamesAreFileNames) {
  struct Case {
    std::string line;
    std::string RunSection::*field;
    std::string expected;
  } cases[] = {
      {"HTML_ALLFILES  /srv/www/allfiles.html ", &RunSection::html_allfiles,
       "/srv/www/allfiles.html"},
      {"HTML_NEWFILES C:\\WWW\\NEW.HTM", &RunSection::html_newfiles, "C:\\WWW\\NEW.HTM"},
      {"FEED_NEWFILES " + std::string(100, 'F'), &RunSection::feed_newfiles, std::string(100, 'F')},
      {"HTML_SITE /var/www/bbs ", &RunSection::html_site, "/var/www/bbs"},
      // Nothing after the space: no page from here on.
      {"HTML_ALLFILES ", &RunSection::html_allfiles, ""},
      {"HTML_SITE ", &RunSection::html_site, ""},
  };
  // The section is not reset between cases: the last two must empty the names that earlier cases
  // set, and html_newfiles must still hold its name after the loop.
  for (const Case& c : cases) {
    EXPECT_TRUE(Apply(c.line)) << c.line;
    EXPECT_EQ(section_.*c.field, c.expected);
  }
  // Like the list names: the keyword needs its space, and lower case is no
  // keyword.
  EXPECT_FALSE(Apply("HTML_ALLFILES"));
  EXPECT_FALSE(Apply("html_newfiles new.htm"));
  EXPECT_EQ(section_.html_newfiles, "C:\\WWW\\NEW.HTM");
  // Naming a web copy asks for no newfiles list.
  EXPECT_FALSE(section_.want_new_files);
}

// A mapping per line, in their order: the URL is the last word, the
// directory all before it; a line without both maps nothing.
TEST_F(ConfigLineTest, DownloadMappingsRepeat) {
  for (const char* line :
       {"HTML_DOWNLOAD C:\\RA\\FILES https://bbs.example/files/",
        "HTML_DOWNLOAD  /srv/bbs/My Files\t http://h/dl  ", "HTML_DOWNLOAD https://nowhere/",
        "HTML_DOWNLOAD "})
    EXPECT_TRUE(Apply(line)) << line;
  // All four lines match the keyword, but two give a mapping. In the second, the tab and space
  // before the URL belong to neither part, while the blank in "My Files" stays in the directory. A
  // lone URL has no blank to split at.
  ASSERT_EQ(section_.html_downloads.size(), 2u);
  EXPECT_EQ(section_.html_downloads[0].directory, "C:\\RA\\FILES");
  EXPECT_EQ(section_.html_downloads[0].url, "https://bbs.example/files/");
  EXPECT_EQ(section_.html_downloads[1].directory, "/srv/bbs/My Files");
  EXPECT_EQ(section_.html_downloads[1].url, "http://h/dl");
  // Each section names its own.
  ResetSectionDefaults(section_);
  EXPECT_TRUE(section_.html_downloads.empty());
}

// The days are counted back from the clock when the line is applied, and the time of day is
// dropped: 14 October less 7 days is 7 October at hour 0.
TEST_F(ConfigLineTest, NewDaysSetsTheCutoffAtOnce) {
  Apply("NEW_DAYS 7");
  DateFields cutoff = UnpackDosDateTime(section_.new_files_cutoff);
  EXPECT_EQ(cutoff.year, 1994);
  EXPECT_EQ(cutoff.month, 10);
  EXPECT_EQ(cutoff.day, 7);
  EXPECT_EQ(cutoff.hour, 0);
}

TEST_F(ConfigLineTest, AreaListsActInOrder) {
  Apply("INCLUDE_FAREAS 1-10 12");
  Apply("EXCLUDE_FAREAS 5");
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 12}));
  // A list changes just the areas it names, so the earlier marks must go before the lines that
  // should mark nothing. Commas do not separate items, 10-5 is reversed, and 0 is no area.
  section_.selection.ClearAll();
  for (const char* line : {"INCLUDE_FAREAS 1,2,3", "INCLUDE_FAREAS 10-5", "INCLUDE_FAREAS 0"}) {
    Apply(line);
    EXPECT_TRUE(Selected().empty()) << line;
  }
}

TEST_F(ConfigLineTest, AreaNumbersBeyondTheLastAreaAreIgnoredOrClamped) {
  Apply("INCLUDE_FAREAS 70000 65535");
  EXPECT_TRUE(section_.selection.Get(65535));
  // 70000 must not wrap round to area 4464. As the end of a range, a number that high is cut back
  // instead, so 65530-99999 still marks 65530.
  EXPECT_FALSE(section_.selection.Get(70000 - 65536));
  Apply("INCLUDE_FAREAS 65530-99999");
  EXPECT_TRUE(section_.selection.Get(65530));
  Apply("INCLUDE_FAREAS 1499-1502");
  EXPECT_TRUE(section_.selection.Get(1501));
}

TEST_F(ConfigLineTest, GroupListsMarkMembersAndWidenTheRange) {
  // Group 5 is an alternate of area 2, and an alternate counts like the main group. The range
  // starts as 30 to 0, so the first group named becomes both ends.
  Apply("INCLUDE_FGROUPS 5");
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(section_.group_range_low, 5);
  EXPECT_EQ(section_.group_range_high, 5);
  Apply("INCLUDE_FGROUPS 1  2");  // the empty item names group 0
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(section_.group_range_low, 0);
  // Area 2 goes although group 5 brought it in: a match on one of its groups is enough to exclude
  // it.
  Apply("EXCLUDE_FGROUPS 7");
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(groups_.loads, 1);  // FILES.RA read and indexed once for all lines
}

// Reversed and out-of-range group items: the lines mark what they name, and
// the group walk is widened from the same clamped ends.
TEST_F(ConfigLineTest, OddGroupRangesMarkAndWidenAlike) {
  struct Case {
    const char* value;
    std::vector<uint32_t> selected;
    int32_t low;
    int32_t high;
  };
  // The low end can only fall from 30 and the high end only rise from 0. So 7-5 leaves 7 and 5
  // though it marks nothing, and 70000-40 leaves the low end at 30. For $FFFFFFFF-1, areas 2 and 3
  // are marked through their zero fields, which count as group 0.
  const Case cases[] = {
      {"70000-40", {}, 30, 40},             // reversed: nothing marked, the walk to 40
      {"7-5", {}, 7, 5},                    // reversed within range
      {"5-70000", {2}, 5, 65535},           // upper end clamped
      {"70000-80000", {}, 30, 0},           // wholly above: ignored
      {"70000", {}, 30, 0},                 // a single number above: ignored
      {"$FFFFFFFF", {}, 30, 0},             // a single number below 0: ignored
      {"$FFFFFFFF-1", {1, 2, 3}, 0, 1},     // lower end below 0 becomes 0
      {"2-$FFFFFFFF", {}, 2, 0},            // upper end below 0: reversed
      {"$7-$5", {}, 7, 5},                  // hexadecimal ends
      {"$5", {2}, 5, 5},
  };
  for (const Case& c : cases) {
    // A new section per case is needed because the range is only ever widened; one case's ends
    // would hide the next one's.
    section_ = RunSection{};
    Apply(std::string("INCLUDE_FGROUPS ") + c.value);
    EXPECT_EQ(Selected(), c.selected) << c.value;
    EXPECT_EQ(section_.group_range_low, c.low) << c.value;
    EXPECT_EQ(section_.group_range_high, c.high) << c.value;
  }
}

TEST_F(ConfigLineTest, GroupRangeOfThousandsReadsFilesRaOnce) {
  Apply("INCLUDE_FGROUPS 1-65535");
  EXPECT_EQ(groups_.loads, 1);
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(section_.group_range_high, 65535);
  Apply("INCLUDE_FGROUPS 40-99999");
  EXPECT_EQ(section_.group_range_high, 65535);
}

// Lines act on the selection at once and an exclusion is not remembered, so EXCLUDE_FAREAS 1 has
// no hold over a group line that follows it.
TEST_F(ConfigLineTest, LaterLineWinsForTheAreasItTouches) {
  Apply("INCLUDE_FGROUPS 1");
  Apply("EXCLUDE_FAREAS 1");
  EXPECT_TRUE(Selected().empty());
  section_.selection.ClearAll();
  Apply("EXCLUDE_FAREAS 1");
  Apply("INCLUDE_FGROUPS 1");
  EXPECT_EQ(Selected(), (std::vector<uint32_t>{1}));
}

// A missing number reads as 0, so "-5" is 0 to 5 and "5-" is the reversed range 5 to 0. Two spaces
// enclose an empty item, 0 to 0. In "1-2-3", what follows the first hyphen is no number, which
// gives 1 to 0. A $ marks hexadecimal: $10 is 16.
TEST(ListItemsTest, SplitsOnSingleSpaces) {
  struct Case {
    const char* value;
    std::vector<std::pair<int64_t, int64_t>> items;
  } cases[] = {
      {"", {}},
      {"3", {{3, 3}}},
      {"-5", {{0, 5}}},
      {"5-", {{5, 0}}},
      {"1  2", {{1, 1}, {0, 0}, {2, 2}}},
      {"1-2-3", {{1, 0}}},
      {"$10", {{16, 16}}},
  };
  for (const Case& c : cases) {
    std::vector<ListItem> items = ParseListItems(c.value);
    // Must stop the test on a mismatch, since the loop below uses the same index for both vectors.
    ASSERT_EQ(items.size(), c.items.size()) << c.value;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].first, c.items[i].first) << c.value;
      EXPECT_EQ(items[i].last, c.items[i].second) << c.value;
    }
  }
}

}  // namespace
}  // namespace felm
