/*
 * Checks the text that board data turns into on its way to the web: converted CP437, line ends,
 * stable ids, dates, URL segments and entry anchors. One test runs all 256 byte values against
 * IsXmlText; the others compare results with literal expected strings, mostly from tables of
 * cases. The tests share no state, and each stream case gets its own WebTextStream, since a stream
 * carries a held CR from one Append to the next.
 */
#include "web/web_text.h"

#include <gtest/gtest.h>

#include <string>

#include "web/web_ids.h"

namespace felm {
namespace {

// True when `text` is UTF-8 and holds only characters XML 1.0 allows.
bool IsXmlText(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // Stricter than XML, which also allows tab and CR: the converter shows both as glyphs, so LF
      // is the one raw control byte let through. 0x7F passes here, so the caller has to look for
      // it itself.
      if (c < 0x20 && c != '\n') return false;
      ++i;
      continue;
    }
    // The lead byte gives the length: ☺ is E2 98 BA, so 3. A continuation byte (0x80-0xBF) cannot
    // start a character and gets 0, which is refused below.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(WebTextTest, EveryByteBecomesSafeText) {
  for (int value = 0; value < 256; ++value) {
    // Built with a count so that value 0 is still a string of one byte.
    std::string byte(1, static_cast<char>(value));
    std::string text = WebText(byte);
    SCOPED_TRACE(value);
    // Stops the test here on empty text, because text[0] and back() below need a character.
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(IsXmlText(text));
    EXPECT_EQ(text.find_first_of("<>\"'\x7F"), std::string::npos);
    if (text[0] == '&') {
      EXPECT_EQ(text.back(), ';');
    }
  }
}

TEST(WebTextTest, MarkupGlyphsAndBoxes) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"</pre><script>", "&lt;/pre&gt;&lt;script&gt;"},
      {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
      {"\x01\x1A\x1B\x7F", "☺→←⌂"},
      {"\xC9\xCD\xBB \xB0\xB1\xB2 \xE1", "╔═╗ ░▒▓ ß"},
      {"plain text", "plain text"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebText(c.bytes), c.text);
}

// In "a\r\r\n" the first CR is followed by another CR and becomes a glyph, while the second pairs
// with the LF. Empty pieces must leave a held CR waiting.
TEST(WebTextStreamTest, CrLfIsALineEndInAnySplit) {
  struct Case {
    std::vector<std::string> pieces;
    std::string text;
  } cases[] = {
      {{"one\r\ntwo\r\n"}, "one\ntwo\n"},
      {{"one\r", "\ntwo"}, "one\ntwo"},
      {{"a\rb\nc"}, "a♪b◙c"},
      {{"a\r\r\n"}, "a♪\n"},
      {{"a\r", "b"}, "a♪b"},
      {{"end\r"}, "end♪"},  // shown by Finish
      {{"", "\r", "", "\n"}, "\n"},
  };
  for (const Case& c : cases) {
    WebTextStream stream;
    std::string out;
    for (const std::string& piece : c.pieces) stream.Append(piece, &out);
    stream.Finish(&out);
    EXPECT_EQ(out, c.text);
  }
}

TEST(WebIdsTest, StableIdsAndDates) {
  std::string id = StableUrnUuid("file\nBOARD\n1\nA.ZIP");
  EXPECT_EQ(id, StableUrnUuid("file\nBOARD\n1\nA.ZIP"));
  EXPECT_NE(id, StableUrnUuid("file\nBOARD\n2\nA.ZIP"));
  // 9 characters of prefix and 36 of UUID. Checked first because the fixed positions below index
  // into the id: 9 + 14 = 23 is the version digit, 9 + 19 = 28 the variant digit.
  ASSERT_EQ(id.size(), 45u);
  EXPECT_EQ(id.substr(0, 9), "urn:uuid:");
  EXPECT_EQ(id[23], '8');  // version 8
  EXPECT_NE(std::string("89ab").find(id[28]), std::string::npos);
  // The ids of earlier runs are what feed readers hold: they never change.
  EXPECT_EQ(StableUrnUuid("file\nBOARD\n1\nA.ZIP\n1234"),
            "urn:uuid:13462d4e-b6fc-887a-ad60-e3ecc867d82d");
  EXPECT_EQ(StableUrnUuid(""), "urn:uuid:cbf29ce4-8422-8325-8422-2325cbf29ce4");
  // Fed in pieces, the same material gives the same id.
  StableIdHash pieces;
  pieces.Add("file\nBO");
  pieces.Add("");
  pieces.Add("ARD\n1\nA.ZIP\n1234");
  std::string joined = "<id>";
  pieces.AppendUrn(&joined);
  EXPECT_EQ(joined, "<id>urn:uuid:13462d4e-b6fc-887a-ad60-e3ecc867d82d");

  struct Case {
    LocalDateTime local;
    int offset;
    std::string text;
  } cases[] = {
      {{2024, 3, 15, 12, 30, 45, 0}, 60, "2024-03-15T12:30:45+01:00"},
      {{1999, 12, 31, 23, 59, 58, 0}, -330, "1999-12-31T23:59:58-05:30"},
      // A damaged DOS date: month 15, day 31 of February, second 62.
      {{2001, 15, 3, 24, 60, 62, 0}, 0, "2001-12-03T23:59:59+00:00"},
      {{2023, 2, 31, 0, 0, 0, 0}, 0, "2023-02-28T00:00:00+00:00"},
      {{0, 0, 0, -1, -5, 99, 0}, -5000, "0000-01-01T00:00:59-23:59"},
      {{12345, 2, 29, 9, 5, 7, 0}, 5000, "9999-02-28T09:05:07+23:59"},
  };
  // The offset only labels the local time and does not shift it: -330 minutes prints as -05:30.
  // Fields out of range go to the nearest valid value, the day last, by month and year: 12345
  // becomes 9999, no leap year, so February 29 becomes 28.
  for (const Case& c : cases) EXPECT_EQ(Rfc3339Text(c.local, c.offset), c.text);
  EXPECT_EQ(UrlPathSegment("new files.html"), "new%20files.html");
  // The byte is escaped as it stands, without a conversion to UTF-8 first.
  EXPECT_EQ(UrlPathSegment("a\"<b>&\xE9"), "a%22%3Cb%3E%26%E9");
}

TEST(EntryAnchorTest, FileNameMadeSafeAndDistinct) {
  struct Case {
    std::string name;
    uint32_t occurrence;
    std::string anchor;
  } cases[] = {
      {"GFX00018.ARJ", 1, "f-GFX00018-ARJ"},
      {"readme.txt", 1, "f-readme-txt"},
      {"GFX00018.ARJ", 2, "f-GFX00018-ARJ__2"},
      {"A.ZIP", 12, "f-A-ZIP__12"},
      // Fragment and HTML specials, CP437 letters, '-' and '_' as hex, so
      // that names that differ keep apart.
      {"A B#\"<&>.ZIP", 1, "f-A_20B_23_22_3C_26_3E-ZIP"},
      {"M\x9ALLER.TXT", 1, "f-M_9ALLER-TXT"},
      {"A-ZIP", 1, "f-A_2DZIP"},
      {"A_20B", 1, "f-A_5F20B"},
      {"A__2", 1, "f-A_5F_5F2"},
      {"", 1, "f-"},
  };
  // A dot becomes '-', and a '_' in a name becomes "_5F", so a double underscore can only come
  // from the occurrence suffix: "A__2" gives "f-A_5F_5F2", unlike a second "A".
  for (const Case& c : cases) EXPECT_EQ(EntryAnchor(c.name, c.occurrence), c.anchor) << c.name;
  std::string joined = "#";
  AppendEntryAnchor("X.ZIP", 3, &joined);
  EXPECT_EQ(joined, "#f-X-ZIP__3");
}

}  // namespace
}  // namespace felm
