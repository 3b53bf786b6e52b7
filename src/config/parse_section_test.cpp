#include <gtest/gtest.h>

#include "config/section_parser.h"
#include "testing/test_host.h"

namespace felm {
namespace {

// An empty table is enough here, as no text in these tests has a group list.
class NoGroups : public AreaGroupSource {
 public:
  const std::vector<AreaGroups>& Load() override { return none_; }

 private:
  std::vector<AreaGroups> none_;
};

// Parses FELM.CFG text section by section, as the run does.
class ParseSectionTest : public ::testing::Test {
 protected:
  std::vector<RunSection> ParseAll(const std::string& text) {
    t_.WriteFile("FELM.CFG", text);
    // Lets the bare name FELM.CFG below resolve to the file just written.
    t_.environment().set_current_directory(t_.Path(""));
    TextFile file(&t_.files(), &io_);
    file.Assign("FELM.CFG");
    file.Reset();
    std::vector<RunSection> sections;
    // One object serves all sections; a new one per section would lose the values that carry over.
    RunSection section;
    while (!file.Eof()) {
      // Has to run before each parse: ParseSection itself puts back only the group range, so the
      // last section's flags and area selection would otherwise remain.
      ResetSectionDefaults(section);
      ParseSection(file, section, t_.clock(), groups_);
      sections.push_back(section);
    }
    return sections;
  }

  testing::TestHost t_;
  IoStatus io_;
  NoGroups groups_;
};

TEST_F(ParseSectionTest, SectionsEndAtExactlyThreeAsterisks) {
  auto sections = ParseAll(
      "OUTPUT_ALLFILES A.TXT\r\n***\r\n"
      "OUTPUT_NEWFILES B.TXT\r\n*** \r\nMISSING_TEXT gone\r\n***\r\n"
      "HEADER_NEWFILES H.TXT\r\n");
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_FALSE(sections[0].want_new_files);
  // "*** " does not end the second section, so MISSING_TEXT belongs to it.
  EXPECT_TRUE(sections[1].want_new_files);
  EXPECT_EQ(sections[1].missing_text, "gone");
  // Carried over; reset per section.
  EXPECT_EQ(sections[2].output_allfiles, "A.TXT");
  EXPECT_FALSE(sections[2].want_new_files);
  EXPECT_EQ(sections[2].header_newfiles, "H.TXT");
}

// A line longer than FELM.CFG's lines may be loses its end. A file name
// cut so would be another file: such a line is not applied and is handed
// back; a text is cut as it always was.
TEST_F(ParseSectionTest, CutLinesThatNameAFileAreNotApplied) {
  t_.WriteFile("FELM.CFG", "OUTPUT_ALLFILES A.TXT\r\nOUTPUT_ALLFILES /srv/" + std::string(300, 'x') +
                               "\r\nINFO_ADLINE1 " + std::string(300, 'y') + "\r\n***\r\n");
  TextFile file(&t_.files(), &io_);
  file.Assign(t_.Path("FELM.CFG"));
  file.Reset();
  RunSection section;
  ParseTrace trace;
  ParseSection(file, section, t_.clock(), groups_, &trace);
  // The first line's name survives because the cut second line is skipped whole.
  EXPECT_EQ(section.output_allfiles, "A.TXT");
  // The keyword and its space take 13 of the 255 characters kept, which leaves 242.
  EXPECT_EQ(section.info_adlines[0], std::string(242, 'y'));
  ASSERT_EQ(trace.cut_names.size(), 1u);
  EXPECT_EQ(trace.cut_names[0].number, 2);
  EXPECT_TRUE(trace.unknown.empty());
}

// Each section names its own web copies and site: a later section's lists
// would otherwise rebuild an earlier section's pages from its own settings.
TEST_F(ParseSectionTest, WebCopiesAndTheSiteDoNotCarryOver) {
  auto sections = ParseAll(
      "OUTPUT_ALLFILES A.TXT\r\nHTML_ALLFILES A.HTM\r\nFEED_NEWFILES N.XML\r\n"
      "HTML_SITE /srv/www/bbs\r\nHTML_SITE_URL https://bbs.example/files\r\n***\r\n"
      "HTML_NEWFILES N.HTM\r\n***\r\nHTML_SITE /srv/www/exe\r\n***\r\n");
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].html_site, "/srv/www/bbs");
  EXPECT_EQ(sections[0].html_site_url, "https://bbs.example/files");
  EXPECT_EQ(sections[0].html_allfiles, "A.HTM");
  EXPECT_EQ(sections[0].feed_newfiles, "N.XML");
  EXPECT_EQ(sections[0].html_newfiles, "");
  EXPECT_EQ(sections[1].html_site, "");
  EXPECT_EQ(sections[1].html_site_url, "");
  EXPECT_EQ(sections[1].html_allfiles, "");
  EXPECT_EQ(sections[1].feed_newfiles, "");
  EXPECT_EQ(sections[1].html_newfiles, "N.HTM");
  EXPECT_EQ(sections[2].html_site, "/srv/www/exe");
  EXPECT_EQ(sections[2].html_newfiles, "");
  // The list names still carry over.
  EXPECT_EQ(sections[2].output_allfiles, "A.TXT");
}

// A lone CR, a lone LF and CR LF each end a line, while the byte 0x1A ends the file, so the
// OUTPUT_NEWFILES after it is not read.
TEST_F(ParseSectionTest, LineEndsOfEveryKind) {
  auto sections = ParseAll("OUTPUT_ALLFILES A.TXT\rMISSING_TEXT x\nDATEFORMAT yy-mm-dd\r\n\x1A"
                           "OUTPUT_NEWFILES IGNORED.TXT\r\n");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].output_allfiles, "A.TXT");
  EXPECT_EQ(sections[0].missing_text, "x");
  EXPECT_EQ(sections[0].date_format, "YY-MM-DD");
  EXPECT_FALSE(sections[0].want_new_files);
}

TEST_F(ParseSectionTest, CommentsAndTheLastLine) {
  auto sections = ParseAll(
      "; OUTPUT_ALLFILES NOT.TXT\r\n"
      " ; HEADER_ALLFILES YES.TXT\r\n"
      "; HEADER_NEWFILES LAST.TXT");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].output_allfiles, "");
  // The leading blank means this line is no comment. The header keyword is found anywhere in a
  // line, and 16 characters are then dropped from the line's start: " ; HEADER_ALLFIL" goes and
  // "ES YES.TXT" stays.
  EXPECT_EQ(sections[0].header_allfiles, "ES YES.TXT");
  // A comment never takes effect, not even as the file's last line.
  EXPECT_EQ(sections[0].header_newfiles, "");
}

TEST_F(ParseSectionTest, BlankAndCommentLinesSetNothing) {
  auto sections = ParseAll("OUTPUT_ALLFILES A.TXT\r\n***\r\n\r\n; the end\r\n");
  // Trailing blank and comment lines still form a section; the missing keyword mark is what tells
  // it apart.
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_TRUE(sections[0].section_has_keywords);
  EXPECT_FALSE(sections[1].section_has_keywords);
}

TEST_F(ParseSectionTest, LongLinesAreCutAt255) {
  auto sections = ParseAll("MISSING_TEXT " + std::string(300, 'x') + "\r\nSHOW_SIZE K\r\n");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].missing_text, std::string(255 - 13, 'x'));
  // The excess of the long line is dropped, not read as a line of its own, so the next line is
  // still recognised.
  EXPECT_TRUE(sections[0].show_size_kb);
}

TEST_F(ParseSectionTest, EmptyFileHasNoSection) { EXPECT_TRUE(ParseAll("").empty()); }

}  // namespace
}  // namespace felm
