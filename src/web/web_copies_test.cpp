/*
 * Checks the web copies mostly from end to end: a test fills a section and some file areas, makes
 * a whole list run through the fixture, and reads the resulting pages and feed back from the host
 * directory. The helpers undo the page's escaping, so that the text of a page can be compared with
 * the list file of the same run instead of with a fixed text. One test drives a ListFile by
 * itself, with a recorder in the place of a page. The checks for well-formed XML call the xmllint
 * program, which must be installed for them to pass.
 */
#include "web/web_copies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "radata/layout.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

// The text of a list as a page must show it: CR LF as line ends, every
// line's bytes as the PC screen shows them.
std::string ScreenText(const std::string& list) {
  std::string out;
  size_t start = 0;
  for (size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2)
    out += Cp437ToUtf8(list.substr(start, end - start)) + "\n";
  // What follows the last CR LF is added without a line end, so "a\r\nb" gives "a\nb" and a
  // missing final line end still shows as a difference.
  return out + Cp437ToUtf8(list.substr(start));
}

// Goes through the text once and never looks at its own output again, so exactly one level of
// escaping is undone. In "&amp;lt;" the first five characters give "&", then "lt;" is copied as it
// stands, and the result is "&lt;" rather than "<". References outside the table stay as they are.
std::string Unescape(const std::string& text) {
  static const std::pair<std::string, char> kRefs[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool matched = false;
    for (const auto& [ref, plain] : kRefs) {
      if (text.compare(at, ref.size(), ref) == 0) {
        out.push_back(plain);
        at += ref.size();
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back(text[at++]);
  }
  return out;
}

// The text of every <pre> block of a page, in order, joined.
std::string PreText(const std::string& page) {
  std::string out;
  for (size_t at = 0; (at = page.find("<pre", at)) != std::string::npos;) {
    // The text begins after the tag's ">" and the line break behind it, so that break is not taken
    // for a part of the list.
    size_t begin = page.find(">\n", at) + 2;
    size_t end = page.find("</pre>", begin);
    out += Unescape(page.substr(begin, end - begin));
    // The search goes on from the end tag, which cannot match again because "</pre>" does not
    // contain "<pre".
    at = end;
  }
  return out;
}

// Gives the first capture group of each match, in the order of the text, so `pattern` needs a
// group. Comparing the whole vector checks number and order at once.
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  std::regex re(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    found.push_back((*it)[1]);
  return found;
}

// What a list hands to its copy, with the area marks in brackets.
class RecordingCopy : public ListCopy {
 public:
  // The marks below go into the same string as the bytes, so one comparison also checks where each
  // mark falls in the text.
  void Append(std::string_view bytes) override { text.append(bytes); }
  void AreasToCome(const std::vector<AreaTitle>& areas) override {
    text += "[" + std::to_string(areas.size()) + " to come]";
  }
  void AreaBlockStarts(uint32_t area, std::string_view name) override {
    text += "[area " + std::to_string(area) + " " + std::string(name) + "]";
  }
  void AreaBlocksEnd() override { text += "[end]"; }
  std::string text;
};

TEST(ListFileCopyTest, CopyGetsTheTextButNotTheViewerPrefix) {
  testing::TestHost host;
  IoStatus io;
  ListFile list(&host.files(), &io, "LIST.EXE", ".$A$");
  RecordingCopy copy;
  list.Create();
  // Written before SetCopy, so the copy must not see it. It is 15 bytes long, which is why the
  // later WriteAt at 15 falls exactly on "head".
  list.WriteBytes("MZ viewer bytes");
  list.SetCopy(&copy);
  list.WriteLine("head");
  list.AreasToCome({{1, "One"}, {2, "Two"}});
  list.AreaBlockStarts(2, "Two");
  list.WriteLine("entry");
  list.AreaBlocksEnd();
  // Room kept at the start of the text is filled in at the end.
  list.WriteAt(15, "HEAD");
  list.WriteLine("totals");
  ASSERT_EQ(list.Publish(), 0);
  // The copy keeps "head" although the file ends up with "HEAD": what WriteAt changes is not
  // passed on. The area marks, in turn, reach only the copy and leave nothing in the file.
  EXPECT_EQ(copy.text, "head\r\n[2 to come][area 2 Two]entry\r\n[end]totals\r\n");
  EXPECT_EQ(host.ReadFile("LIST.EXE"), "MZ viewer bytesHEAD\r\nentry\r\ntotals\r\n");
}

// Starts each test with a section that asks for both pages and the feed under different names, so
// a test changes only the settings it is about.
class WebCopiesTest : public ListRunFixture {
 protected:
  WebCopiesTest() {
    section_.want_new_files = true;
    section_.output_newfiles = "NEWFILES.TXT";
    section_.html_allfiles = "ALL.HTM";
    section_.html_newfiles = "NEW.HTM";
    section_.feed_newfiles = "NEW.XML";
    // NewFile's date of 1 March 2024 lies after this cutoff, which puts its entries on the
    // newfiles list.
    section_.new_files_cutoff = Date(2024, 2, 1);
  }

  // The size and the date are fixed because the feed test expects them in its text, as "1,234
  // bytes" and "24-03-01".
  static EntrySpec NewFile(const std::string& name, const std::string& description) {
    return File(name, 1234, description, Date(2024, 3, 1));
  }

  // Temporary files left in the host directory.
  std::vector<std::string> Leftovers() {
    // Looks only at the top host directory and not below it, so a test that writes into a
    // subdirectory would need a search of its own.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host_.Path(""))) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".tmp") || name.find('$') != std::string::npos) names.push_back(name);
    }
    return names;
  }

  // Returns what the shell call returns: 0 when xmllint accepts the file, something else when it
  // finds an error or cannot be started. The quotes keep a path with spaces in one piece.
  int XmlLint(const std::string& name) {
    std::string command = "xmllint --noout '" + host_.Path(name) + "'";
    return std::system(command.c_str());
  }
};

TEST_F(WebCopiesTest, PagesShowTheListsWithContents) {
  // The board name, the header file and an area name each hold a character that HTML must escape,
  // so every one of these ways into the page is covered.
  config_.set_system_name("The <Best> Board");
  host_.WriteFile("HEAD.TXT", "Welcome & enjoy\r\n");
  section_.header_allfiles = "HEAD.TXT";
  AddArea("Old & Gold", {File("OLD.ZIP", 10, "old one"), Comment("-- a note --")});
  // An area without files gets no block, which is why the checks below expect area-1 and area-3
  // with a gap between them.
  AddArea("Empty", {});
  AddArea("Fresh", {NewFile("NEW.ZIP", "brand new"), File("OLD2.ZIP", 5, "older")});
  ListRunOutcome outcome = Run();
  EXPECT_TRUE(outcome.web_copies_published);

  std::string all = host_.ReadFile("ALL.HTM");
  std::string fresh = host_.ReadFile("NEW.HTM");
  // Both sides come from the same run, so this holds whatever the list's layout is, as long as
  // page and list agree.
  EXPECT_EQ(PreText(all), ScreenText(List()));
  EXPECT_EQ(PreText(fresh), ScreenText(List("NEWFILES.TXT")));
  EXPECT_NE(all.find("<title>The &lt;Best&gt; Board: All files, 2024-03-15</title>"),
            std::string::npos);
  EXPECT_NE(fresh.find("<h1>The &lt;Best&gt; Board</h1>"), std::string::npos);
  EXPECT_NE(fresh.find("<time datetime=\"2024-03-15T12:30:45\">15-Mar-24 at 12:30:45</time>"),
            std::string::npos);
  // Every area with a block is in the contents, in list order, and every
  // link has its block; the newfiles page has only the area with new files.
  EXPECT_EQ(All(all, "href=\"#(area-[0-9]+)\""), (std::vector<std::string>{"area-1", "area-3"}));
  EXPECT_EQ(All(all, "<pre class=\"area\" id=\"(area-[0-9]+)\""),
            (std::vector<std::string>{"area-1", "area-3"}));
  EXPECT_NE(all.find(">1 &#183; Old &amp; Gold</a>"), std::string::npos);
  // The area keeps its number 3 although it is the only one on this page; areas are not numbered
  // anew for each page.
  EXPECT_EQ(All(fresh, "href=\"#(area-[0-9]+)\""), std::vector<std::string>{"area-3"});
  // The list's head, and the grand totals onwards, stand in blocks of their own.
  EXPECT_EQ(All(all, "<pre class=\"(head|foot)\""), (std::vector<std::string>{"head", "foot"}));
  EXPECT_EQ(all.find("http"), std::string::npos);  // nothing loaded from elsewhere
  EXPECT_EQ(XmlLint("ALL.HTM"), 0);
  EXPECT_TRUE(Leftovers().empty());
}

// Puts markup and odd bytes into names and descriptions, then checks that none of it acts as
// markup in a page or in the feed.
TEST_F(WebCopiesTest, AnyByteOfCallersStaysText) {
  std::string every;
  // Begins at 1, so NUL is left out and the string holds 255 different bytes. The counter is an
  // int because a char could not reach the end value of 256.
  for (int value = 1; value < 256; ++value) every.push_back(static_cast<char>(value));
  // Tries to close the block, to open a script, to end a CDATA section, and to pass a reference
  // that is escaped already and must be escaped once more.
  std::string hostile = "</pre><script>alert(1)</script>]]>&amp;" + every;
  config_.set_system_name("Bad \x01<name>&");
  config_.set_sysop_name("</name>");
  AddArea("<b>\x1B[2J", {NewFile("<A>&\x7F.ZIP", hostile), Comment(hostile)});
  Run();
  for (const char* name : {"ALL.HTM", "NEW.HTM", "NEW.XML"}) {
    SCOPED_TRACE(name);
    std::string text = host_.ReadFile(name);
    EXPECT_EQ(text.find("<script"), std::string::npos);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    // A raw escape character is not allowed in XML 1.0 and would make the file malformed.
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
    EXPECT_EQ(XmlLint(name), 0);
  }
  // Shows that the bytes were carried over and not merely dropped: with the escaping undone, the
  // page still equals the list.
  EXPECT_EQ(PreText(host_.ReadFile("ALL.HTM")), ScreenText(List()));
}

TEST_F(WebCopiesTest, FeedHasOneEntryPerNewFile) {
  config_.set_system_name("Board");
  config_.set_sysop_name("Sam Sysop");
  section_.date_format = "YY-MM-DD";
  EntrySpec hidden = NewFile("HIDDEN.ZIP", "unlisted");
  // An unlisted file must stay out of the feed, while the offline one below is still expected
  // there.
  hidden.attribute = layout::fdb_header::kUnlisted;
  EntrySpec offline = NewFile("GONE.ZIP", "offline");
  offline.attribute = layout::fdb_header::kOffline;
  // The CR LF inside the description must become a break in the entry, and the spaces after "line
  // two" as well as the last line end must be gone.
  AddArea("First", {NewFile("A.ZIP", "line one\r\nline two  \r\n"), hidden, Comment("note"),
                    File("OLD.ZIP", 1, "old")});
  AddArea("Second", {offline});
  Run();
  std::string feed = host_.ReadFile("NEW.XML");
  // The comment and the old file give no entry either, so two titles remain out of the five
  // records.
  EXPECT_EQ(All(feed, "<entry>\n<id>[^<]*</id>\n<title>([^<]*)</title>"),
            (std::vector<std::string>{"A.ZIP", "GONE.ZIP"}));
  EXPECT_NE(feed.find("<title>Board: new files</title>"), std::string::npos);
  EXPECT_NE(feed.find("<author>\n<name>Sam Sysop</name>\n</author>"), std::string::npos);
  EXPECT_NE(feed.find("<updated>2024-03-01T12:00:00+00:00</updated>\n"
                      "<link rel=\"alternate\" type=\"text/html\" href=\"NEW.HTM\"/>\n"
                      "<category term=\"area-1\" label=\"First\"/>\n"
                      "<content type=\"html\">Area 1: First&lt;br&gt;\nFile: A.ZIP&lt;br&gt;\n"
                      "Size: 1,234 bytes&lt;br&gt;\nDate: 24-03-01&lt;br&gt;\n&lt;br&gt;\n"
                      "line one&lt;br&gt;\nline two</content>"),
            std::string::npos);
  // Page text escaped once more: the reader shows "<n/a>".
  EXPECT_NE(feed.find("Size: &amp;lt;n/a&amp;gt;"), std::string::npos);
  EXPECT_EQ(XmlLint("NEW.XML"), 0);

  // The ids do not change from run to run and differ from file to file.
  std::vector<std::string> ids = All(feed, "<id>([^<]*)</id>");
  // The first id is the feed's own, so the entries' ids are at 1 and 2.
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_NE(ids[1], ids[2]);
  // An hour passes before the same section is run again, so an id made from the time of the run
  // would differ here.
  host_.clock().Advance(3600);
  MakeLists(context_, section_);
  EXPECT_EQ(All(host_.ReadFile("NEW.XML"), "<id>([^<]*)</id>"), ids);
}

// The size as the size column shows it, digits grouped whatever the
// record holds; a file without a size shows MISSING_TEXT at its width.
TEST_F(WebCopiesTest, FeedSizesReadAsTheSizeColumn) {
  section_.missing_text = "<missing>";
  EntrySpec sizes[] = {NewFile("A.ZIP", "a"), NewFile("B.ZIP", "b"), NewFile("C.ZIP", "c"),
                       NewFile("D.ZIP", "d"), NewFile("E.ZIP", "e"), NewFile("F.ZIP", "f")};
  // Covers sizes without grouping, the largest value an int32_t can hold, a negative one, and 0,
  // which counts as having no size.
  int32_t values[] = {7, 999, 123456, 2147483647, -1234567, 0};
  for (size_t i = 0; i < std::size(values); ++i) sizes[i].size = values[i];
  AddArea("Sizes", {sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5]});
  Run();
  // For the size of 0, "<missing>" is cut to seven characters, "<missin", and its "<" is escaped
  // twice: first to "&lt;", then to "&amp;lt;". No " bytes" follows it.
  EXPECT_EQ(All(host_.ReadFile("NEW.XML"), "\nSize: ([^\n]*)&lt;br&gt;\n"),
            (std::vector<std::string>{"7 bytes", "999 bytes", "123,456 bytes",
                                      "2,147,483,647 bytes", "-1,234,567 bytes", "&amp;lt;missin"}));
}

TEST_F(WebCopiesTest, FeedLinksToTheNewfilesPageBesideIt) {
  // The run does not make missing directories, so this one has to exist beforehand.
  host_.MakeDir("WWW");
  section_.html_newfiles = "WWW\\NEW FILES.HTM";
  section_.feed_newfiles = "WWW\\NEW.XML";
  AddArea("Fresh", {NewFile("NEW.ZIP", "new")});
  Run();
  // The feed and each of its entries link to the page, and the page names
  // the feed.
  const std::string link = "<link rel=\"alternate\" type=\"text/html\" href=\"NEW%20FILES.HTM\"/>";
  // Two links are expected, one for the feed itself and one for its single entry; the space in the
  // page's name must appear as %20.
  EXPECT_EQ(All(host_.ReadFile("WWW/NEW.XML"), "(<link [^\n]*)\n"),
            (std::vector<std::string>{link, link}));
  EXPECT_NE(host_.ReadFile("WWW/NEW FILES.HTM")
                .find("<link rel=\"alternate\" type=\"application/atom+xml\" href=\"NEW.XML\" "
                      "title=\"The Test Board: new files\" />\n"),
            std::string::npos);
  // With the feed moved to the top directory the two no longer lie side by side, so the second run
  // must leave out the links in both directions.
  section_.feed_newfiles = "NEW.XML";
  MakeLists(context_, section_);
  EXPECT_EQ(host_.ReadFile("NEW.XML").find("<link"), std::string::npos);
  EXPECT_EQ(host_.ReadFile("WWW/NEW FILES.HTM").find("<link"), std::string::npos);
}

TEST_F(WebCopiesTest, NoNewfilesListNoNewfilesCopies) {
  // The names of the newfiles page and the feed stay set. They must be ignored without counting as
  // refused, so the run still reports its copies as published.
  section_.want_new_files = false;
  AddArea("Fresh", {NewFile("NEW.ZIP", "new")});
  EXPECT_TRUE(Run().web_copies_published);
  EXPECT_TRUE(host_.Exists("ALL.HTM"));
  EXPECT_FALSE(host_.Exists("NEW.HTM"));
  EXPECT_FALSE(host_.Exists("NEW.XML"));
}

TEST_F(WebCopiesTest, PageWithoutAreasSaysSo) {
  // Both areas hold old files only, so the newfiles page is told of two areas but gets a block for
  // neither.
  AddArea("Old", {File("OLD.ZIP", 1, "old")});
  AddArea("Older", {File("OLDER.ZIP", 1, "older")});
  Run();
  std::string fresh = host_.ReadFile("NEW.HTM");
  // The room kept for the two areas' entries holds the line for none.
  EXPECT_NE(fresh.find("<h2>Areas</h2>\n<p>No areas listed.</p>\n     "), std::string::npos);
  EXPECT_EQ(fresh.find("<li>"), std::string::npos);
  EXPECT_EQ(PreText(fresh), ScreenText(List("NEWFILES.TXT")));
  EXPECT_EQ(XmlLint("NEW.HTM"), 0);
  // A feed without entries is still written, and it must still be well formed.
  EXPECT_EQ(All(host_.ReadFile("NEW.XML"), "(<entry>)").size(), 0u);
  EXPECT_EQ(XmlLint("NEW.XML"), 0);
}

TEST_F(WebCopiesTest, FailedCopyKeepsThePreviousOne) {
  host_.WriteFile("ALL.HTM", "old page");
  // Opened so that the report can be looked for in the log as well as on the console.
  OpenLog();
  AddArea("Area", {NewFile("A.ZIP", "a")});
  FaultFilter filter;
  filter.operation = FsOperation::kWrite;
  // Limits the fault to writes on this one name, so the lists and the other copies go on as usual.
  filter.name_contains = "ALL.HTM";
  host_.files().FailOperation(1, dos::kDiskWriteError, filter);
  ListRunOutcome outcome = Run();
  EXPECT_FALSE(outcome.web_copies_published);
  EXPECT_TRUE(outcome.allfiles_published);
  // The earlier page must survive unchanged, because a new page takes its place only when it has
  // been written in full.
  EXPECT_EQ(host_.ReadFile("ALL.HTM"), "old page");
  EXPECT_TRUE(host_.Exists("NEW.HTM"));
  EXPECT_NE(Console().find("Cannot write ALL.HTM: "), std::string::npos);
  EXPECT_NE(LogText().find("FELM Cannot write ALL.HTM"), std::string::npos);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebCopiesTest, MissingDirectoryIsReported) {
  // Only this copy can fail; the allfiles page has a valid place and must still appear.
  section_.html_newfiles = "NOWHERE\\NEW.HTM";
  EXPECT_FALSE(Run().web_copies_published);
  EXPECT_NE(Console().find("Cannot write NOWHERE\\NEW.HTM: "), std::string::npos);
  EXPECT_TRUE(host_.Exists("ALL.HTM"));
}

TEST_F(WebCopiesTest, CopyWithTheNameOfAListIsNotWritten) {
  section_.html_allfiles = "newfiles.txt";  // the same file on the host's lookup
  AddArea("Area", {NewFile("A.ZIP", "a")});
  ListRunOutcome outcome = Run();
  EXPECT_FALSE(outcome.web_copies_published);
  EXPECT_TRUE(outcome.newfiles_published);
  // The list must have kept its own content, without any page written over it.
  EXPECT_EQ(List("NEWFILES.TXT").find("<html"), std::string::npos);
  EXPECT_NE(Console().find("newfiles.txt is the name of a list: its web copy is not written"),
            std::string::npos);
  EXPECT_TRUE(stops_.warned());
}

// Copies of one name, as DOS names compare: the first in the order
// allfiles page, newfiles page, feed is written, the others not.
TEST_F(WebCopiesTest, CopiesOfOneNameAreWrittenOnce) {
  // `refused` is the name as the section spells it, since the report repeats it that way. The page
  // that won has the upper-case name, so the last check turns `refused` into upper case to read
  // it.
  struct Case {
    std::string newfiles_page;
    std::string feed;
    std::string refused;
    std::string why;
  } cases[] = {
      {"all.htm", "NEW.XML", "all.htm",
       "it names the allfiles page too; only the allfiles page is written"},
      {"NEW.HTM", "ALL.HTM", "ALL.HTM",
       "it names the allfiles page too; only the allfiles page is written"},
      {"NEW.HTM", "new.htm", "new.htm",
       "it names the newfiles page too; only the newfiles page is written"},
  };
  AddArea("Area", {NewFile("A.ZIP", "a")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    section_.html_newfiles = c.newfiles_page;
    section_.feed_newfiles = c.feed;
    // Clears the copies of the round before, so that a file found afterwards was written in this
    // round. remove() accepts a file that is not there, which happens because each round leaves
    // one copy unwritten.
    std::filesystem::remove(host_.Path("ALL.HTM"));
    std::filesystem::remove(host_.Path("NEW.HTM"));
    std::filesystem::remove(host_.Path("NEW.XML"));
    ListRunOutcome outcome = Run();
    EXPECT_FALSE(outcome.web_copies_published);
    EXPECT_TRUE(outcome.allfiles_published && outcome.newfiles_published);
    // The spelling differs in each case, so a message from an earlier round cannot satisfy a later
    // one.
    EXPECT_NE(Console().find("Cannot write " + c.refused + ": " + c.why), std::string::npos)
        << Console();
    // The page keeps its name: what is there is a page, not a feed.
    EXPECT_NE(host_.ReadFile(UpperCase(c.refused)).find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_TRUE(Leftovers().empty());
  }
}

TEST_F(WebCopiesTest, StopLeavesNoTemporaryCopies) {
  host_.WriteFile("ALL.HTM", "old page");
  // Descriptions out of order: the unpacked file base stops the run.
  AddArea("Unpacked",
          {NewFile("A.ZIP", "first"), NewFile("B.ZIP", "second"), NewFile("C.ZIP", "third")}, {},
          false);
  EXPECT_EQ(RunToStop(), kExitFileBaseUnpacked);
  // Copies are put in place only after the pass, so a run that stops during it must leave the
  // earlier page alone and publish no feed.
  EXPECT_EQ(host_.ReadFile("ALL.HTM"), "old page");
  EXPECT_FALSE(host_.Exists("NEW.XML"));
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace felm
