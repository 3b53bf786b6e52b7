/*
 * Builds header records in memory, passes them with description bytes to WriteFileEntry, and
 * compares the resulting text and counts down to the column. Record and Date make the input; the
 * fixture ties one AreaOutput to its own settings and in-memory lists, so a test changes a
 * setting, writes entries and reads the lists back. Text and counts pile up from call to call, so
 * a loop that compares after each entry must clear them first.
 */
#include "lists/file_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "radata/layout.h"
#include "support/dates.h"

namespace felm {
namespace {

DosDateTime Date(int year, int month, int day) {
  DateFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  // The same hour for every date makes two calls for one day pack to equal values, which the
  // cut-off test relies on.
  fields.hour = 10;
  return PackDosDateTime(fields);
}

FdbHeader Record(const std::string& name, int32_t size, uint16_t downloads = 7,
                 uint8_t attribute = 0, DosDateTime date = Date(2024, 3, 15)) {
  FdbHeader record;
  record.set_file_name(name);
  record.set_size(size);
  record.set_file_date(date);
  record.set_times_downloaded(downloads);
  record.set_attribute(attribute);
  return record;
}

class FileEntryTest : public ::testing::Test {
 protected:
  FileEntryTest() {
    out_.allfiles = &allfiles_;
    out_.settings = &settings_;
    out_.StartArea(3, "Utilities");
  }
  void WithNewfiles(DosDateTime cutoff) {
    out_.newfiles = &newfiles_;
    settings_.new_files_cutoff = cutoff;
  }

  RunSection settings_;
  StringListOutput allfiles_;
  StringListOutput newfiles_;
  AreaOutput out_;
};

TEST_F(FileEntryTest, FirstLineInFourLayouts) {
  struct Case {
    bool counters;
    std::string date_format;
    std::string line;
  };
  // In the first layout the columns before the description are 12 for the name, 1, 7 for the size,
  // 1, 8 for the date and 1, which makes 30. A month in letters adds one; the bracketed counter in
  // place of the last space adds six.
  const Case cases[] = {
      {false, "", "FOO.ZIP        12345 15-03-24 Hello world"},
      {false, "DD-MMM-YY", "FOO.ZIP        12345 15-Mar-24 Hello world"},
      {true, "", "FOO.ZIP        12345 15-03-24 [  7] Hello world"},
      {true, "DD-MMM-YY", "FOO.ZIP        12345 15-Mar-24 [  7] Hello world"},
  };
  for (const Case& c : cases) {
    allfiles_.Clear();
    settings_.include_download_counters = c.counters;
    settings_.date_format = c.date_format;
    WriteFileEntry(out_, Record("FOO.ZIP", 12345), "Hello world");
    EXPECT_EQ(allfiles_.text(), c.line + "\r\n");
  }
}

TEST_F(FileEntryTest, ContinuationLinesStartUnderTheDescription) {
  // W is 38 with counters and the wide date; the continuation is indented 37.
  settings_.include_download_counters = true;
  settings_.date_format = "DD-MMM-YY";
  // The 38 d's fill the width with no space to break at, so the cut is hard and the e moves to the
  // next line.
  std::string description = std::string(38, 'd') + "e";
  WriteFileEntry(out_, Record("A.TXT", 5), description);
  EXPECT_EQ(allfiles_.text(), "A.TXT              5 15-Mar-24 [  7] " + std::string(38, 'd') +
                                  "\r\n" + std::string(37, ' ') + "e\r\n");
  // Both description columns end in column 75.
  EXPECT_EQ(allfiles_.text().find("\r\n"), 75u);
}

TEST_F(FileEntryTest, FullDescriptionGetsALineOfSpaces) {
  // The 45th byte completes the line and leaves nothing pending, but the empty rest is still
  // placed as a line, so its 30 columns of indentation appear.
  WriteFileEntry(out_, Record("B.TXT", 1), std::string(45, 'x'));
  EXPECT_EQ(allfiles_.text(), "B.TXT              1 15-03-24 " + std::string(45, 'x') + "\r\n" +
                                  std::string(30, ' ') + "\r\n");
}

TEST_F(FileEntryTest, SizeColumn) {
  struct Case {
    int32_t size;
    uint8_t attribute;
    std::string missing_text;
    std::string line;
    int64_t bytes;
  };
  const uint8_t offline = layout::fdb_header::kOffline;
  // An offline entry is written as size 0, so its 900 adds no bytes and shows the missing text,
  // with "Offline!" cut to seven characters. A real size is not cut: the nine digits of 123456789
  // push the date two columns right.
  const Case cases[] = {
      {0, 0, "", "Z.ZIP          <n/a> 15-03-24 x", 0},
      {900, offline, "", "Z.ZIP          <n/a> 15-03-24 x", 0},
      {900, offline, "Offline!", "Z.ZIP        Offline 15-03-24 x", 0},
      {0, 0, "gone", "Z.ZIP           gone 15-03-24 x", 0},
      {123456789, 0, "", "Z.ZIP        123456789 15-03-24 x", 123456789},
      {1234567, 0, "", "Z.ZIP        1234567 15-03-24 x", 1234567},
  };
  for (const Case& c : cases) {
    allfiles_.Clear();
    out_.StartArea(3, "Utilities");
    settings_.missing_text = c.missing_text;
    WriteFileEntry(out_, Record("Z.ZIP", c.size, 7, c.attribute), "x");
    EXPECT_EQ(allfiles_.text(), c.line + "\r\n");
    EXPECT_EQ(out_.listed.files, 1);
    EXPECT_EQ(out_.listed.bytes, c.bytes);
  }
}

TEST_F(FileEntryTest, WideCounterPushesTheDescriptionRight) {
  settings_.include_download_counters = true;
  // Four digits overrun the three-column counter by one, so the text starts after 37 columns
  // instead of 36.
  WriteFileEntry(out_, Record("C.ZIP", 10, 1234), "text");
  EXPECT_EQ(allfiles_.text(), "C.ZIP             10 15-03-24 [1234] text\r\n");
}

TEST_F(FileEntryTest, NameIsCutOrPaddedToTwelve) {
  WriteFileEntry(out_, Record("ABCDEFGH.ZIP", 10), "t");
  EXPECT_EQ(allfiles_.text(), "ABCDEFGH.ZIP      10 15-03-24 t\r\n");
}

TEST_F(FileEntryTest, UnlistedAndNotAvailableAreLeftOut) {
  // A cut-off of 0 makes the entry's date count as new, so only the attribute check can keep the
  // newfiles list empty.
  WithNewfiles(0);
  for (uint8_t attribute : {layout::fdb_header::kUnlisted, layout::fdb_header::kNotAvailable}) {
    WriteFileEntry(out_, Record("H.ZIP", 10, 0, attribute), "hidden");
  }
  EXPECT_EQ(allfiles_.text(), "");
  EXPECT_EQ(newfiles_.text(), "");
  EXPECT_EQ(out_.listed.files, 0);
  EXPECT_EQ(out_.fresh.files, 0);
}

TEST_F(FileEntryTest, DeletedAndLockedAreListed) {
  WriteFileEntry(out_, Record("D.ZIP", 10, 0, layout::fdb_header::kDeleted), "d");
  WriteFileEntry(out_, Record("L.ZIP", 10, 0, layout::fdb_header::kLocked), "l");
  EXPECT_EQ(out_.listed.files, 2);
}

TEST_F(FileEntryTest, NewFilesGoBehindTheAreaTitleBox) {
  WithNewfiles(Date(2024, 3, 1));
  WriteFileEntry(out_, Record("OLD.ZIP", 100, 0, 0, Date(2024, 2, 1)), "old");
  EXPECT_EQ(newfiles_.text(), "");
  std::string long_text = std::string(45, 'n') + "more";
  WriteFileEntry(out_, Record("NEW.ZIP", 200, 0, 0, Date(2024, 3, 2)), long_text);
  WriteFileEntry(out_, Record("NEW2.ZIP", 300, 0, 0, Date(2024, 3, 3)), "second");

  // The expected box comes from the function the writer itself calls, so this checks that it
  // stands once, before the first new entry, not how it looks.
  StringListOutput box;
  WriteAreaHeaderBox(box, 3, "Utilities");
  std::string new_lines = "NEW.ZIP          200 02-03-24 " + std::string(45, 'n') + "\r\n" +
                          std::string(30, ' ') + "more\r\n";
  EXPECT_EQ(newfiles_.text(), box.text() + new_lines + "NEW2.ZIP         300 03-03-24 second\r\n");
  EXPECT_EQ(allfiles_.text(), "OLD.ZIP          100 01-02-24 old\r\n" + new_lines +
                                  "NEW2.ZIP         300 03-03-24 second\r\n");
  EXPECT_EQ(out_.listed.files, 3);
  EXPECT_EQ(out_.listed.bytes, 600);
  EXPECT_EQ(out_.fresh.files, 2);
  EXPECT_EQ(out_.fresh.bytes, 500);
}

TEST_F(FileEntryTest, FileDatedAtTheCutoffIsNotNew) {
  WithNewfiles(Date(2024, 3, 15));
  // The default date equals the cut-off exactly, and an entry is new only when its date is
  // strictly greater.
  WriteFileEntry(out_, Record("SAME.ZIP", 1), "same");
  EXPECT_EQ(newfiles_.text(), "");
}

}  // namespace
}  // namespace felm
