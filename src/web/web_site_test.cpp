#include "web/web_site.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/fake_clock.h"
#include "radata/layout.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  std::regex re(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    found.push_back((*it)[1]);
  return found;
}

class WebSiteTest : public ListRunFixture {
 protected:
  WebSiteTest() {
    config_.set_system_name("The <Best> Board");
    section_.html_site = "SITE";
    section_.new_files_cutoff = Date(2024, 2, 1);
  }

  void WantNewfilesList() {
    section_.want_new_files = true;
    section_.output_newfiles = "NEWFILES.TXT";
  }

  std::string Site(const std::string& name) { return host_.ReadFile("SITE/" + name); }

  // Hidden work directories of a site left beside it.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host_.Path("")))
      if (entry.path().filename().string().rfind(".SITE.", 0) == 0)
        names.push_back(entry.path().filename().string());
    return names;
  }

  int XmlLint(const std::string& name) {
    std::string command = "xmllint --noout '" + host_.Path("SITE/" + name) + "'";
    return std::system(command.c_str());
  }

  // An old site of this program, with a page the new one will not have.
  void MakeOldSite() {
    host_.MakeDir("SITE");
    host_.WriteFile("SITE/.felm-site", "");
    host_.WriteFile("SITE/area-9.html", "old page");
  }
};

TEST_F(WebSiteTest, PagesHoldEveryAreaAndEntry) {
  WantNewfilesList();
  EntrySpec unlisted = File("HIDDEN.ZIP", 5, "not listed");
  unlisted.attribute = layout::fdb_header::kUnlisted;
  AddArea("Tools & <more>",
          {File("OLD.ZIP", 1234567, "Old\r\ntool </td><script>"), Comment("A comment line"),
           unlisted, File("NEW.ZIP", 10, "fresh", Date(2024, 3, 1)),
           File("NEWER.ZIP", 20, "fresher", Date(2024, 3, 5))});
  AddArea("Empty", {});  // no file database: no page
  AddArea("Games", {File("GAME.ARJ", 99, "a game")});
  ListRunOutcome outcome = Run();
  ASSERT_TRUE(outcome.web_copies_published);

  std::string index = Site("index.html");
  EXPECT_EQ(All(index, "<a href=\"(area-[0-9]+\\.html)\">"),
            (std::vector<std::string>{"area-1.html", "area-3.html"}));
  EXPECT_NE(index.find("Tools &amp; &lt;more&gt;"), std::string::npos);
  EXPECT_NE(index.find("<td class=\"f\">3</td><td class=\"f\">1,234,597</td>"), std::string::npos);
  EXPECT_NE(index.find("<p>The &lt;Best&gt; Board, "), std::string::npos);

  std::string area = Site("area-1.html");
  EXPECT_EQ(All(area, "<tr id=\"([^\"]+)\">"),
            (std::vector<std::string>{"f-OLD-ZIP", "f-NEW-ZIP", "f-NEWER-ZIP"}));
  EXPECT_NE(area.find("<td class=\"n\">OLD.ZIP</td><td class=\"s\">1,234,567</td>"),
            std::string::npos);
  EXPECT_NE(area.find("Old\ntool &lt;/td&gt;&lt;script&gt;</td>"), std::string::npos);
  EXPECT_EQ(area.find("HIDDEN"), std::string::npos);
  EXPECT_EQ(area.find("A comment line"), std::string::npos);
  EXPECT_FALSE(host_.Exists("SITE/area-2.html"));

  // The new files, newest first, linked to their entries.
  std::string fresh = Site("new.html");
  EXPECT_EQ(All(fresh, "<a href=\"(area-1\\.html#[^\"]+)\">"),
            (std::vector<std::string>{"area-1.html#f-NEWER-ZIP", "area-1.html#f-NEW-ZIP"}));
  EXPECT_EQ(fresh.find("GAME.ARJ"), std::string::npos);
  for (const char* feed : {"feed.xml", "area-1.xml", "area-3.xml"}) EXPECT_EQ(XmlLint(feed), 0);
  EXPECT_EQ(All(Site("feed.xml"), "<title>([^<]*)</title>").size(), 3u);  // the feed's and 2
  EXPECT_EQ(All(Site("area-3.xml"), "(<entry>)").size(), 0u);

  std::string search = Site("search.html");
  EXPECT_NE(search.find("<script>"), std::string::npos);
  // The entry tables and pieces name an entry by its area and its place
  // there.
  EXPECT_EQ(Site("s/e/1-0.js"),
            "felmEntries(1,0,[[\"f-OLD-ZIP\",\"OLD.ZIP\",\"1,234,567\",\"10-01-24\",\"Old\"],"
            "[\"f-NEW-ZIP\",\"NEW.ZIP\",\"10\",\"01-03-24\",\"fresh\"],"
            "[\"f-NEWER-ZIP\",\"NEWER.ZIP\",\"20\",\"05-03-24\",\"fresher\"]]);\n");
  EXPECT_EQ(Site("s/e/3-0.js"),
            "felmEntries(3,0,[[\"f-GAME-ARJ\",\"GAME.ARJ\",\"99\",\"10-01-24\",\"a game\"]]);\n");
  EXPECT_EQ(Site("s/areas.js"), "felmAreas([[1,\"Tools & <more>\"],[3,\"Games\"]]);\n");
  EXPECT_NE(Site("s/fr-0.js").find("\"fresh\":\"1:1\",\"fresher\":\"1:2\""), std::string::npos);
  EXPECT_NE(Site("s/ga-0.js").find("\"game\":\"3:0\""), std::string::npos);
  EXPECT_NE(search.find("AREA_BLOCKS = [0]"), std::string::npos);
  EXPECT_TRUE(host_.Exists("SITE/.felm-site"));
  EXPECT_TRUE(Leftovers().empty());
}

// A zone one hour ahead of UTC, two hours from 31 March 2024 02:00 on.
class SummerTimeClock : public FakeClock {
 public:
  int UtcOffsetMinutes(const LocalDateTime& t) override {
    bool summer = std::make_tuple(t.year, t.month, t.day, t.hour) >= std::make_tuple(2024, 3, 31, 2);
    return summer ? 120 : 60;
  }
};

DosDateTime At(int year, int month, int day, int hour, int minute) {
  DateFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  return PackDosDateTime(fields);
}

// files.json names the areas with their counts and links; each area's
// entries are in its own area-<n>.json, with the dates' offsets of their
// own day and hour (both sides of the switch to summer time), an offline
// file without a size, and an area without entries.
TEST_F(WebSiteTest, JsonFilesHoldTheAreasAndTheirEntries) {
  SummerTimeClock clock;
  context_.clock = &clock;
  config_.set_system_name("B\x82 \"q\"");
  EntrySpec offline = File("GONE.ZIP", 500, "Line 1\r\nLine \\2\x1A  \r\n", Date(2024, 3, 1));
  offline.attribute = layout::fdb_header::kOffline;
  offline.downloads = 7;
  EntrySpec unlisted = File("HIDDEN.ZIP", 5, "not listed");
  unlisted.attribute = layout::fdb_header::kUnlisted;
  AddArea("A\x01rea",
          {offline, File("EARLY.ZIP", 10, "lone\rCR and\nLF", At(2024, 3, 31, 1, 59)),
           File("LATE.ZIP", 20, "\x94", At(2024, 3, 31, 3, 0)), File("OLD.ZIP", 30, "old")},
          {4, 0, 0, 0});
  AddArea("Nothing listed", {unlisted}, {2, 0, 0, 0});
  ASSERT_TRUE(Run().web_copies_published);

  EXPECT_EQ(Site("files.json"),
            "{\"schema\":2,\"board\":\"B\xC3\xA9 \\\"q\\\"\",\"created\":\"2024-03-15T12:30:45+01:00\","
            "\"areas\":[\n"
            "{\"number\":1,\"name\":\"A\xE2\x98\xBArea\",\"group\":4,\"files\":4,\"new\":3,"
            "\"bytes\":60,\"newest\":\"2024-03-31T03:00:00+02:00\",\"page\":\"area-1.html\","
            "\"feed\":\"area-1.xml\",\"json\":\"area-1.json\"},\n"
            "{\"number\":2,\"name\":\"Nothing listed\",\"group\":2,\"files\":0,\"new\":0,"
            "\"bytes\":0,\"newest\":null,\"page\":\"area-2.html\",\"feed\":\"area-2.xml\","
            "\"json\":\"area-2.json\"}\n"
            "],\"files\":4,\"bytes\":60}\n");
  EXPECT_EQ(Site("area-1.json"),
            "{\"schema\":2,\"number\":1,\"name\":\"A\xE2\x98\xBArea\",\"entries\":[\n"
            "{\"name\":\"GONE.ZIP\",\"anchor\":\"f-GONE-ZIP\",\"size\":0,"
            "\"date\":\"2024-03-01T12:00:00+01:00\",\"downloads\":7,\"offline\":true,"
            "\"description\":\"Line 1\\nLine \\\\2\"},\n"
            "{\"name\":\"EARLY.ZIP\",\"anchor\":\"f-EARLY-ZIP\",\"size\":10,"
            "\"date\":\"2024-03-31T01:59:00+01:00\",\"downloads\":0,\"offline\":false,"
            "\"description\":\"lone\xE2\x99\xAA" "CR and\xE2\x97\x99LF\"},\n"
            "{\"name\":\"LATE.ZIP\",\"anchor\":\"f-LATE-ZIP\",\"size\":20,"
            "\"date\":\"2024-03-31T03:00:00+02:00\",\"downloads\":0,\"offline\":false,"
            "\"description\":\"\xC3\xB6\"},\n"
            "{\"name\":\"OLD.ZIP\",\"anchor\":\"f-OLD-ZIP\",\"size\":30,"
            "\"date\":\"2024-01-10T12:00:00+01:00\",\"downloads\":0,\"offline\":false,"
            "\"description\":\"old\"}\n"
            "],\"files\":4,\"bytes\":60}\n");
  EXPECT_EQ(Site("area-2.json"),
            "{\"schema\":2,\"number\":2,\"name\":\"Nothing listed\",\"entries\":[\n],"
            "\"files\":0,\"bytes\":0}\n");
}

TEST_F(WebSiteTest, OldSiteIsReplacedWholeWithoutFollowingLinks) {
  MakeOldSite();
  host_.MakeDir("OUTSIDE");
  host_.WriteFile("OUTSIDE/keep.txt", "keep");
  ASSERT_EQ(symlink(host_.Path("OUTSIDE").c_str(), host_.Path("SITE/link").c_str()), 0);
  AddArea("Area", {File("A.ZIP", 1, "a")});
  ASSERT_TRUE(Run().web_copies_published);
  EXPECT_FALSE(host_.Exists("SITE/area-9.html"));
  EXPECT_FALSE(host_.Exists("SITE/link"));
  EXPECT_TRUE(host_.Exists("SITE/area-1.html"));
  EXPECT_EQ(host_.ReadFile("OUTSIDE/keep.txt"), "keep");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebSiteTest, FailedSiteLeavesTheOldOne) {
  MakeOldSite();
  OpenLog();
  AddArea("One", {File("A.ZIP", 1, "a")});
  AddArea("Two", {File("B.ZIP", 1, "b")});
  FaultFilter filter;
  filter.operation = FsOperation::kWrite;
  filter.name_contains = "area-2.html";
  host_.files().FailOperation(1, dos::kDiskWriteError, filter);
  ListRunOutcome outcome = Run();
  EXPECT_FALSE(outcome.web_copies_published);
  EXPECT_TRUE(outcome.allfiles_published);
  EXPECT_EQ(Site("area-9.html"), "old page");
  EXPECT_FALSE(host_.Exists("SITE/area-1.html"));
  EXPECT_NE(Console().find("Cannot write SITE: "), std::string::npos);
  EXPECT_NE(LogText().find("FELM Cannot write SITE"), std::string::npos);
  EXPECT_TRUE(stops_.warned());
  EXPECT_TRUE(Leftovers().empty());
}

// The switch fails, or the hidden directory's name no longer names it when
// it is to open to readers (another user moved it away).
TEST_F(WebSiteTest, FailedSwitchLeavesTheOldOne) {
  MakeOldSite();
  AddArea("One", {File("A.ZIP", 1, "a")});
  for (FsOperation operation : {FsOperation::kExchangeDirectory, FsOperation::kOpenToReaders}) {
    SCOPED_TRACE(static_cast<int>(operation));
    FaultFilter filter;
    filter.operation = operation;
    host_.files().FailOperation(1, dos::kAccessDenied, filter);
    EXPECT_FALSE(Run().web_copies_published);
    EXPECT_EQ(Site("area-9.html"), "old page");
    EXPECT_TRUE(Leftovers().empty());
  }
}

// Where the host refuses hard links the unchanged files are copies of the
// old ones, the same bytes; where it refuses them as not the old files
// (another size) they are written anew. Either way the site is whole.
TEST_F(WebSiteTest, RefusedLinksGiveCopies) {
  AddArea("One", {File("A.ZIP", 1, "a"), File("NEW.ZIP", 2, "new", Date(2024, 3, 1))});
  AddArea("Two", {File("B.ZIP", 1, "b")});
  ASSERT_TRUE(Run().web_copies_published);
  auto files = [&] {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host_.Path("SITE"))) {
      std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || name.rfind(".felm-", 0) == 0) continue;
      std::string path = std::filesystem::relative(entry.path(), host_.Path("SITE")).string();
      found.emplace_back(path, Site(path));
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  auto inodes = [&] {
    std::vector<uint64_t> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host_.Path("SITE"))) {
      struct stat st;
      if (entry.is_regular_file() && ::stat(entry.path().c_str(), &st) == 0)
        found.push_back(static_cast<uint64_t>(st.st_ino));
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::pair<std::string, std::string>> first = files();
  ASSERT_GT(first.size(), 5u);
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"another file system", dos::kNotSameDevice}, {"no links", dos::kInvalidFunction}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultFilter filter;
    filter.operation = FsOperation::kLink;
    for (int k = 1; k <= 200; ++k) host_.files().FailOperation(k, c.code, filter);
    int links_before = host_.files().operation_count(FsOperation::kLink);
    std::vector<uint64_t> before = inodes();
    ASSERT_TRUE(Run().web_copies_published);
    std::vector<uint64_t> after = inodes();
    std::vector<uint64_t> shared;
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(),
                          std::back_inserter(shared));
    EXPECT_TRUE(shared.empty()) << shared.size() << " files linked";
    host_.files().ClearFaults();
    EXPECT_GT(host_.files().operation_count(FsOperation::kLink), links_before + 5);
    EXPECT_EQ(files(), first);
    EXPECT_TRUE(Leftovers().empty());
  }
}

// Words that begin with "e" and a digit have pieces of those names ("e0"),
// which must not take the place of the entry tables: the search would
// count the matches and show none.
TEST_F(WebSiteTest, PiecesAndEntryTablesKeepApart) {
  std::vector<EntrySpec> files;
  for (int k = 0; k < 10; ++k) {
    std::string word = "e" + std::to_string(k);
    files.push_back(File("F" + std::to_string(k) + ".ZIP", 1, word));
  }
  files.push_back(File("F10.ZIP", 1, "E1"));
  files.push_back(File("F11.ZIP", 1, "e2e"));
  AddArea("Words", files);
  ASSERT_TRUE(Run().web_copies_published);
  std::string table = "felmEntries(1,0,[";
  for (int k = 0; k < 12; ++k)
    table += std::string(k ? "," : "") + "[\"f-F" + std::to_string(k) + "-ZIP\",\"F" +
             std::to_string(k) + ".ZIP\",\"1\",\"10-01-24\",\"" +
             (k < 10 ? "e" + std::to_string(k) : k == 10 ? "E1" : "e2e") + "\"]";
  EXPECT_EQ(Site("s/e/1-0.js"), table + "]);\n");
  for (int k = 0; k < 10; ++k) {
    std::string key = "e" + std::to_string(k);
    std::string words = "\"" + key + "\":\"1:" + std::to_string(k) + "\"";
    if (k == 1) words = "\"e1\":\"1:1,9\"";   // and entry 10, "E1"
    if (k == 2) words += ",\"e2e\":\"1:b\"";  // entry 11
    EXPECT_EQ(Site("s/" + key + "-0.js"), "felmPiece(\"" + key + "\",0,{" + words + "});\n");
  }
}

// The index files under s/, name -> bytes.
std::map<std::string, std::string> IndexFiles(testing::TestHost& host) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(host.Path("SITE/s"))) {
    if (!entry.is_regular_file()) continue;
    std::string name = std::filesystem::relative(entry.path(), host.Path("SITE/s")).string();
    files[name] = host.ReadFile("SITE/s/" + name);
  }
  return files;
}

// An upload into one area leaves every index file of the others as it was:
// the entry tables are the area's own, of 1,024 entries each, and the
// pieces change only where they hold the new entry's words.
TEST_F(WebSiteTest, AnUploadChangesOnlyItsAreasIndexFiles) {
  std::vector<EntrySpec> big, small;
  for (int k = 0; k < 1030; ++k) {
    std::string words = "common w";
    words += static_cast<char>('0' + k % 7);
    std::string name = "F";
    name.append(std::to_string(k)).append(".ZIP");
    big.push_back(File(name, 1, words));
  }
  for (const char* name : {"S0.ZIP", "S1.ZIP", "S2.ZIP"})
    small.push_back(File(name, 1, "common small"));
  AddArea("Big", big);
  AddArea("Small", small);
  ASSERT_TRUE(Run().web_copies_published);
  auto before = IndexFiles(host_);
  EXPECT_NE(before["e/1-1.js"].find("felmEntries(1,1,[[\"f-F1024-ZIP\""), std::string::npos);
  EXPECT_EQ(All(before["e/1-1.js"], "(\\[\")").size(), 6u);
  EXPECT_NE(before["w0-0.js"].find("\"w0\":\"1:0,7,"), std::string::npos);

  TearDownBoard();
  small.push_back(File("UPLOAD.ZIP", 1, "xylophone"));
  AddArea("Big", big);
  AddArea("Small", small);
  ASSERT_TRUE(Run().web_copies_published);
  auto after = IndexFiles(host_);
  std::vector<std::string> differ;
  for (const auto& [name, bytes] : after)
    if (before[name] != bytes) differ.push_back(name);
  EXPECT_EQ(differ, (std::vector<std::string>{"e/2-0.js", "up-0.js", "xy-0.js", "zi-0.js"}));
}

// A search result shows a description's first line, cut near its length at
// a space where there is one.
TEST(SearchResultLineTest, FirstLineCutToItsLength) {
  std::string long_word(100, 'x');
  std::string words;
  while (words.size() < 100) words += "word ";
  struct Case {
    std::string used, line;
  } cases[] = {
      {"First line\r\nsecond", "First line"},
      {"  spaced  \nnext", "spaced"},
      {"one\x1A", "one"},
      {"", ""},
      {"\r\nafter an empty line", ""},
      {std::string(kSearchLineLength, 'a'), std::string(kSearchLineLength, 'a')},
      {long_word, std::string(kSearchLineLength - 3, 'x') + "..."},
      {words, words.substr(0, 64) + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchResultLine(c.used), c.line) << c.used;
}

// A run killed while it wrote the site left its hidden directory, marked;
// the next run that holds the board's run lock removes it.
TEST_F(WebSiteTest, KilledRunsHiddenDirectoryGoesWithTheNextRun) {
  host_.MakeDir(".SITE.9.tmp/s");
  host_.WriteFile(".SITE.9.tmp/.felm-site", "");
  host_.WriteFile(".SITE.9.tmp/s/ab.js", "half");
  host_.MakeDir(".SITE.10.tmp");  // not marked: not the program's
  AddArea("Area", {File("A.ZIP", 1, "a")});
  ASSERT_TRUE(Run().web_copies_published);
  EXPECT_TRUE(host_.Exists(".SITE.9.tmp"));  // without the run lock it stays
  context_.run_lock_held = true;
  ASSERT_TRUE(Run().web_copies_published);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{".SITE.10.tmp"});
}

TEST_F(WebSiteTest, DirectoryOfAnotherKindIsNeverReplaced) {
  struct Case {
    std::string name;
    bool directory;
  } cases[] = {{"WWW", true}, {"PAGE.HTM", false}};
  AddArea("Area", {File("A.ZIP", 1, "a")});
  for (const Case& c : cases) {
    if (c.directory) {
      host_.MakeDir(c.name);
      host_.WriteFile(c.name + "/index.html", "the sysop's own page");
    } else {
      host_.WriteFile(c.name, "a file");
    }
    section_.html_site = c.name;
    EXPECT_FALSE(Run().web_copies_published) << c.name;
    EXPECT_EQ(host_.ReadFile(c.directory ? c.name + "/index.html" : c.name),
              c.directory ? "the sysop's own page" : "a file");
    EXPECT_NE(Console().find("Cannot write " + c.name + ": "), std::string::npos);
  }
  // An empty directory is taken.
  host_.MakeDir("EMPTY");
  section_.html_site = "EMPTY";
  EXPECT_TRUE(Run().web_copies_published);
  EXPECT_TRUE(host_.Exists("EMPTY/index.html"));
}

TEST_F(WebSiteTest, NewFilesWithoutANewfilesList) {
  AddArea("Area", {File("OLD.ZIP", 1, "a"), File("NEW.ZIP", 1, "b", Date(2024, 3, 1))});
  ASSERT_TRUE(Run().web_copies_published);
  EXPECT_EQ(All(Site("new.html"), "<a href=\"(area-1\\.html#[^\"]+)\">"),
            (std::vector<std::string>{"area-1.html#f-NEW-ZIP"}));
  // Without NEW_DAYS nothing is new.
  section_.new_files_cutoff = 0;
  ASSERT_TRUE(Run().web_copies_published);
  EXPECT_NE(Site("new.html").find("<p>No new files.</p>"), std::string::npos);
}

// An entry keeps its anchor when an entry before it goes, on the page, in
// the new files, in the search's entry table and in area-1.json; a second
// entry of the same name keeps its suffix while the first stays.
TEST_F(WebSiteTest, AnchorsSurviveADeletionBeforeThem) {
  WantNewfilesList();
  std::vector<EntrySpec> entries = {
      File("FIRST.ZIP", 1, "goes"), File("GFX00018.ARJ", 1, "a picture", Date(2024, 3, 1)),
      File("TWIN.ZIP", 1, "first twin"), File("TWIN.ZIP", 1, "second twin"),
      File("UTIL0019.EXE", 1, "a tool")};
  struct Anchored {
    std::string page, fresh, table, json;
  };
  auto anchors = [&]() {
    Anchored found;
    for (const std::string& id : All(Site("area-1.html"), "<tr id=\"([^\"]+)\">"))
      found.page += id + " ";
    for (const std::string& id : All(Site("new.html"), "href=\"area-1\\.html#([^\"]+)\""))
      found.fresh += id + " ";
    for (const std::string& id : All(Site("s/e/1-0.js"), "\\[\"([^\"]+)\""))
      found.table += id + " ";
    for (const std::string& id : All(Site("area-1.json"), "\"anchor\":\"([^\"]+)\""))
      found.json += id + " ";
    return found;
  };
  AddArea("Area", entries);
  ASSERT_TRUE(Run().web_copies_published);
  Anchored before = anchors();
  EXPECT_EQ(before.page, "f-FIRST-ZIP f-GFX00018-ARJ f-TWIN-ZIP f-TWIN-ZIP__2 f-UTIL0019-EXE ");
  EXPECT_EQ(before.fresh, "f-GFX00018-ARJ ");
  EXPECT_EQ(before.table, before.page);
  EXPECT_EQ(before.json, before.page);

  TearDownBoard();
  entries.erase(entries.begin());
  AddArea("Area", entries);
  ASSERT_TRUE(Run().web_copies_published);
  Anchored after = anchors();
  EXPECT_EQ(after.page, "f-GFX00018-ARJ f-TWIN-ZIP f-TWIN-ZIP__2 f-UTIL0019-EXE ");
  EXPECT_EQ(after.fresh, before.fresh);
  EXPECT_EQ(after.table, after.page);
  EXPECT_EQ(after.json, after.page);
  std::string page = Site("area-1.html");
  size_t twin = page.find("<tr id=\"f-TWIN-ZIP__2\"><td class=\"n\">TWIN.ZIP</td>");
  ASSERT_NE(twin, std::string::npos);
  EXPECT_LT(page.find("second twin", twin), page.find("</tr>", twin));
}

// A file's link: the mapping's URL, the rest of the area's path and the
// file name as the host spells them, percent-encoded from UTF-8. The
// longest mapping wins, DOS and host paths compare as the board names
// them, and an offline file or an area outside every mapping gets none.
TEST_F(WebSiteTest, DownloadLinksFollowTheMappings) {
  host_.environment().Set("FELM_DRIVE_C", host_.Path("drive"));
  host_.MakeDir("drive/files/Tools");
  host_.WriteFile("drive/files/Tools/a b.zip", "x");
  EntrySpec offline = File("GONE.ZIP", 5, "offline");
  offline.attribute = layout::fdb_header::kOffline;
  AddArea("Tools", {File("A B.ZIP", 1, "spaces"), File("M\x81LLER.ZIP", 1, "CP437"), offline});
  AddArea("Games", {File("G.ARJ", 1, "a game")});
  AddArea("Other", {File("O.ZIP", 1, "outside")});
  for (FileAreaRecord& area : areas_) area.path = "C:\\FILES\\" + area.name + "\\";
  areas_[2].path = "D:\\ELSEWHERE\\";
  section_.html_downloads = {{"c:\\files", "https://bbs.example/dl/"},
                             {host_.Path("drive/FILES/GAMES"), "http://games.example"}};
  ASSERT_TRUE(Run().web_copies_published);
  EXPECT_EQ(All(Site("area-1.html"), "<td class=\"n\">(.*?)</td>"),
            (std::vector<std::string>{
                "<a href=\"https://bbs.example/dl/Tools/a%20b.zip\">A B.ZIP</a>",
                "<a href=\"https://bbs.example/dl/Tools/M%C3%BCLLER.ZIP\">M\xC3\xBCLLER.ZIP</a>",
                "GONE.ZIP"}));
  EXPECT_EQ(All(Site("area-2.html"), "<td class=\"n\">(.*?)</td>"),
            (std::vector<std::string>{"<a href=\"http://games.example/G.ARJ\">G.ARJ</a>"}));
  EXPECT_EQ(All(Site("area-3.html"), "<td class=\"n\">(.*?)</td>"),
            (std::vector<std::string>{"O.ZIP"}));
}

// The new files newest day first, whatever their area, each day under its
// date, in pages of kNewFilesPerPage linked both ways; every page says the
// period it covers and links the feed.
TEST_F(WebSiteTest, NewFilesPagesByDay) {
  auto name = [](char letter, int k) {
    std::string text(1, letter);
    text += std::to_string(k);
    text += ".ZIP";
    return text;
  };
  std::vector<EntrySpec> tools, games;
  for (int k = 0; k < 400; ++k) tools.push_back(File(name('T', k), 1, "t", Date(2024, 3, 1 + k % 5)));
  for (int k = 0; k < 250; ++k) games.push_back(File(name('G', k), 1, "g", Date(2024, 3, 6)));
  games.push_back(File("OLD.ZIP", 1, "not new", Date(2024, 1, 1)));
  AddArea("Tools", tools);
  AddArea("Games", games);
  ASSERT_TRUE(Run().web_copies_published);
  const std::vector<std::string> pages = {"new.html", "new-2.html", "new-3.html"};
  EXPECT_FALSE(host_.Exists("SITE/new-4.html"));
  std::vector<std::string> days;
  std::vector<std::string> names;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string page = Site(pages[i]);
    EXPECT_NE(page.find("<p>Files dated from <time datetime=\"2024-02-01\">1 February 2024</time> "
                        "on, newest first: 650 files. <a href=\"feed.xml\">"),
              std::string::npos)
        << pages[i];
    EXPECT_EQ(All(page, "<a rel=\"prev\" href=\"([^\"]+)\">").size(), i > 0 ? 2u : 0u);
    if (i > 0) {
      EXPECT_EQ(All(page, "rel=\"prev\" href=\"([^\"]+)\"")[0], pages[i - 1]);
    }
    EXPECT_EQ(All(page, "<a rel=\"next\" href=\"([^\"]+)\">").size(), i + 1 < pages.size() ? 2u : 0u);
    if (i + 1 < pages.size()) {
      EXPECT_EQ(All(page, "rel=\"next\" href=\"([^\"]+)\"")[0], pages[i + 1]);
    }
    std::vector<std::string> here = All(page, "<td class=\"n\"><a href=\"area-[0-9]\\.html#[^\"]+\">([^<]+)</a>");
    EXPECT_EQ(here.size(), i < 2 ? 300u : 50u) << pages[i];
    names.insert(names.end(), here.begin(), here.end());
    for (const std::string& day : All(page, "<h2><time datetime=\"([0-9-]+)\">")) {
      if (days.empty() || days.back() != day) days.push_back(day);
    }
  }
  EXPECT_EQ(days, (std::vector<std::string>{"2024-03-06", "2024-03-05", "2024-03-04", "2024-03-03",
                                           "2024-03-02", "2024-03-01"}));
  // The newest day's files in list order; the area is named beside each.
  EXPECT_EQ(names.front(), "G0.ZIP");
  EXPECT_EQ(names[250], "T4.ZIP");
  EXPECT_EQ(names.back(), "T395.ZIP");
  EXPECT_NE(Site("new.html").find("<td class=\"a\"><a href=\"area-2.html\">2 \xC2\xB7 Games</a></td>"),
            std::string::npos);
  EXPECT_EQ(std::count(names.begin(), names.end(), "OLD.ZIP"), 0);
}

TEST_F(WebSiteTest, StopLeavesTheOldSite) {
  MakeOldSite();
  AddArea("Unpacked",
          {File("A.ZIP", 1, "first"), File("B.ZIP", 1, "second"), File("C.ZIP", 1, "third")}, {},
          false);
  EXPECT_EQ(RunToStop(), kExitFileBaseUnpacked);
  EXPECT_EQ(Site("area-9.html"), "old page");
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace felm
