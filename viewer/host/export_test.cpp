// Export mode, and files that end early or lie about their size.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "mz_header.h"
#include "viewer_stub.h"
#include "viewer_test_support.h"

namespace felm::viewer_test {
namespace {

TEST(ExportTest, ListTextIsCopiedByteForByte) {
  for (const char* argument : {"/X", "/x"}) {
    SCOPED_TRACE(argument);
    TempDir dir;
    ListSpec layout;
    // Lines as stored: long lines, a bare LF, a ^Z and no final line end.
    layout.text = NumberedLines(40) + std::string(300, 'w') + "\r\nbare\n\x1A" + "tail";
    Session session;
    EXPECT_EQ(session.Run(dir.Write("ALLFILES.EXE", ViewerFile(layout)), argument), 0);
    EXPECT_EQ(dir.Read("ALLFILES.TXT"), layout.text);
    const std::vector<std::string> notes = {
        "1:Exporting the list contained in ALLFILES.EXE to ALLFILES.TXT.",
        "3:Exporting line    16", "3:Exporting line    32", "3:Exporting line    42",
        "5:The list contained in ALLFILES.EXE has been exported to ALLFILES.TXT."};
    EXPECT_EQ(session.host.export_notes(), notes);
    EXPECT_EQ(session.host.pager_runs(), 0);
    EXPECT_EQ(session.host.keys_read(), 0);
  }
}

TEST(ExportTest, ExportNameReplacesTheLastThreeCharacters) {
  TempDir dir;
  ListSpec layout;
  layout.text = "one\r\n";
  Session session;
  EXPECT_EQ(session.Run(dir.Write("new.exe", ViewerFile(layout)), "/X"), 0);
  EXPECT_EQ(dir.Read("new.TXT"), "one\r\n");
}

TEST(ExportTest, PlainListIsNeverExportedOverItself) {
  TempDir dir;
  std::string file = dir.Write("LIST.TXT", "keep me\r\n");
  Session session;
  EXPECT_EQ(session.Run(file, "/X", true), 5);
  EXPECT_EQ(dir.Read("LIST.TXT"), "keep me\r\n");
  EXPECT_EQ(session.host.errors(), std::vector<std::string>{"Runtime error 5 at 0000:0021."});
}

// A plain list is no program a caller runs with /x: no introduction, the
// first key already goes to the pager.
TEST(ExportTest, PlainTextListIsPagedWholeWithTheViewersTitleAndNoIntroduction) {
  TempDir dir;
  Session session;
  session.host.Keys({kDown});
  EXPECT_EQ(session.Run(dir.Write("LIST.TXT", NumberedLines(30)), "", true), 0);
  EXPECT_EQ(session.screens.at(0)[0], std::string(33, ' ') + "Quorvel v1.01");
  EXPECT_EQ(session.screens.at(0)[1], "Entry 1");
  EXPECT_EQ(session.screens.at(1)[1], "Entry 2");
  EXPECT_EQ(session.host.console(), (std::vector<std::string>{"", ""}));
}

// The first line end of a plain file tells how its lines end: a Linux text
// file's LFs end its lines; in a list as FELM writes it (CR LF from its
// first line on) a lone LF stays inside its line. A self-viewing list
// always takes CR LF.
TEST(ExportTest, FirstLineEndOfAPlainFileTellsHowItsLinesEnd) {
  struct Case {
    std::string text;
    bool plain;
    std::vector<std::string> rows;  // rows 2 to 5
    std::string end_line;           // the status row's number after End
  } cases[] = {
      {"one\ntwo\r\nthree\n", true, {"one", "two\r", "three", ""}, "    4"},
      {"\r\none\ntwo\r\nthree\n", true, {"", "one\ntwo", "three\n", ""}, "    4"},
      {"one\ntwo\r\nthree\n", false, {"one\ntwo", "three\n", "", ""}, "    3"},
      {std::string(5000, 'x') + "\none\n", true, {std::string(80, 'x'), "", "", ""}, "    2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    TempDir dir;
    Session session;
    std::string file;
    if (c.plain) {
      file = dir.Write("LIST.TXT", c.text);
    } else {
      ListSpec layout;
      layout.text = c.text;
      file = dir.Write("LIST.EXE", ViewerFile(layout));
      session.host.Keys({kEnter});
    }
    session.host.Keys({kEnd});
    EXPECT_EQ(session.Run(file, "", c.plain), 0);
    const std::vector<std::string>& first = session.screens.at(c.plain ? 0 : 1);
    EXPECT_EQ(std::vector<std::string>(first.begin() + 1, first.begin() + 5), c.rows);
    EXPECT_EQ(session.screens.back()[24].substr(74, 5), c.end_line);
  }
}

TEST(DamagedFileTest, EndsWithTheRunTimeErrorOrShowsWhatItHas) {
  ListSpec layout;
  layout.text = NumberedLines(30);
  std::string whole = ViewerFile(layout);
  size_t strings = ImageSize();
  size_t kind = whole.size() - layout.text.size() - 1;
  std::string past_end = whole;
  past_end[4] = static_cast<char>(past_end[4] + 10);  // ten pages more than there are
  std::string no_pages = whole;
  no_pages[2] = no_pages[3] = no_pages[4] = no_pages[5] = 0;
  struct Case {
    const char* what;
    std::string file;
    int code;
    std::string error;
  } cases[] = {
      {"empty file", "", 100, "Runtime error 100 at 0000:0004."},
      {"inside the header", whole.substr(0, 20), 100, "Runtime error 100 at 0000:0004."},
      {"inside the strings", whole.substr(0, strings + 5), 100, "Runtime error 100 at 0000:0004."},
      {"before the kind", whole.substr(0, kind), 100, "Runtime error 100 at 0000:0004."},
      {"pages past the end", past_end, 100, "Runtime error 100 at 0000:0004."},
      {"no image at all", no_pages, 11, "Runtime error 11 at 0000:0006."},
      {"inside a line", whole.substr(0, whole.size() - 4), 0, ""},
      {"right after the kind", whole.substr(0, kind + 1), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* argument : {"", "/X"}) {
      TempDir dir;
      Session session;
      session.host.Keys({kEnter, kEnd});
      EXPECT_EQ(session.Run(dir.Write("BAD.EXE", c.file), argument), c.code);
      std::vector<std::string> errors;
      if (!c.error.empty()) errors.push_back(c.error);
      EXPECT_EQ(session.host.errors(), errors);
    }
  }
}

TEST(DamagedFileTest, CutLineIsShownAsFarAsItGoes) {
  TempDir dir;
  ListSpec layout;
  layout.text = "first\r\nsecond li";
  Session session;
  session.host.Keys({kEnter});
  EXPECT_EQ(session.Run(dir.Write("CUT.EXE", ViewerFile(layout))), 0);
  EXPECT_EQ(session.host.RowText(3), "second li");
}

TEST(DamagedFileTest, MissingOrUnreadableFile) {
  TempDir dir;
  Session session;
  EXPECT_EQ(session.Run(dir.path() + "/NOFILE.EXE"), 2);
  EXPECT_EQ(session.host.errors(), std::vector<std::string>{"Runtime error 2 at 0000:0001."});
  Session directory;
  EXPECT_EQ(directory.Run(dir.path()), 5);
}

TEST(EmbeddedStubTest, IsACompleteDosProgramWellUnderItsLimit) {
  std::string_view stub = ViewerStub();
  ASSERT_GE(stub.size(), kMzHeaderSize);
  EXPECT_EQ(stub.substr(0, 2), "MZ");
  EXPECT_EQ(MzImageLength(stub), static_cast<int64_t>(stub.size()));
  EXPECT_LT(stub.size(), 20000u);
}

}  // namespace
}  // namespace felm::viewer_test

namespace felm::viewer_test {
namespace {

// Damaged files of every kind, paged with every key: the viewer ends each
// time, with exit code 0 or a DOS error number (the sanitizer builds check
// that nothing is read or written out of bounds on the way).
TEST(DamagedFileTest, RandomFilesAndKeysAlwaysEnd) {
  std::mt19937 random(1994);
  const unsigned keys[] = {kUp, kDown, kPgUp, kPgDn, kHome, kEnd, kF1, kI, kS, 'a', kEnter,
                           kL, kN, kLeft, kRight, kSpace, kEsc, kBackspace, 0x1E61};
  ListSpec layout;
  layout.text = NumberedLines(80) + " \xB3 Area  # 2 : x\r\n" + NumberedLines(5);
  const std::string good = ViewerFile(layout);
  for (int round = 0; round < 150; ++round) {
    std::string file = good.substr(0, random() % (good.size() + 1));
    for (int poke = random() % 4; poke > 0 && !file.empty(); --poke)
      file[random() % file.size()] = static_cast<char>(random());
    if (round % 5 == 0) file = std::string(random() % 600, static_cast<char>(random()));
    std::vector<unsigned> script = {kEnter};
    for (int k = 0; k < 30; ++k) script.push_back(keys[random() % std::size(keys)]);
    TempDir dir;
    Session session;
    session.host.set_index_capacity(2 + random() % 5);
    session.host.Keys(script);
    int code = session.Run(dir.Write("R.EXE", file), round % 7 == 0 ? "/X" : "");
    EXPECT_TRUE(code == 0 || code == 100 || code == 11) << "round " << round << " code " << code;
  }
}

}  // namespace
}  // namespace felm::viewer_test
