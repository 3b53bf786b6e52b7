/*
 * Pins down the exact bytes of the list boxes and the wording of their figures. Each box test
 * collects its output in a fresh StringListOutput and compares the whole text at once, so borders,
 * padding, CR LF ends and empty lines all count.
 */
#include "lists/boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/list_test_fixture.h"

namespace felm {
namespace {

TEST(TotalsFiguresTest, BytesOrKilobytes) {
  EXPECT_EQ(TotalsFigures({2, 1535}, true), "1 kb in 2 files");
  EXPECT_EQ(TotalsFigures({2, 1535}, false), "1,535 bytes in 2 files");
  EXPECT_EQ(TotalsFigures({1, 5}, false), "5 bytes in 1 files");
  // A group separator must not follow the sign, although six digits fill two whole groups.
  EXPECT_EQ(TotalsFigures({1, -123456}, false), "-123,456 bytes in 1 files");
  // Division truncates toward zero: -1535 / 1024 gives -1, where a right shift would give -2.
  EXPECT_EQ(TotalsFigures({1, -1535}, true), "-1 kb in 1 files");
  // Far beyond 16 and 32 bits.
  EXPECT_EQ(TotalsFigures({40000, 3221225472LL}, false), "3,221,225,472 bytes in 40,000 files");
  EXPECT_EQ(TotalsFigures({40000, 3221225472LL}, true), "3,145,728 kb in 40,000 files");
}

TEST(BoxesTest, AreaTitleBox) {
  StringListOutput out;
  WriteAreaHeaderBox(out, 12, "Games");
  std::string title = "Area  # 12 : Games";  // 18 characters in 61 columns
  // Centring leaves 61 - 18 = 43 spaces; the odd one goes to the right, hence 21 and 22.
  std::string middle = " \xB3\xB2\xB2\xB1\xB1\xB0\xB0 " + std::string(21, ' ') + title +
                       std::string(22, ' ') + " \xB0\xB0\xB1\xB1\xB2\xB2\xB3 ";
  ASSERT_EQ(middle.size(), 79u);
  EXPECT_EQ(out.text(), " \xD5" + Times("\xCD", 75) + "\xB8\r\n" + middle + "\r\n \xD4" +
                            Times("\xCD", 75) + "\xBE\r\n\r\n");
}

TEST(BoxesTest, AreaTotalsBox) {
  StringListOutput out;
  WriteAreaTotalsBox(out, {2, 1535}, true);
  std::string text = "Totals for this area: 1 kb in 2 files";  // 37 characters
  // The frame's 63 columns are 61 for text plus a space on either side.
  std::string margin(7, ' ');
  EXPECT_EQ(out.text(), "\r\n" + margin + "\xDA" + Times("\xC4", 63) + "\xBF\r\n" + margin +
                            "\xB3 " + std::string(12, ' ') + text + std::string(12, ' ') +
                            " \xB3\r\n" + margin + "\xC0" + Times("\xC4", 63) + "\xD9\r\n\r\n");
}

TEST(BoxesTest, GrandTotalsAndClosingBox) {
  StringListOutput out;
  WriteGrandTotalsBox(out, {0, 0}, false);
  WriteClosingBox(out);
  std::string top = " \xDA" + Times("\xC4", 75) + "\xBF\r\n";
  std::string bottom = " \xC0" + Times("\xC4", 75) + "\xD9\r\n";
  std::string grand = "Grand totals: 0 bytes in 0 files";     // 32 characters in 73
  std::string generated = "Generated with Tessarine v1.30e";  // 31 characters
  // Sharing one output also checks the single empty line between the boxes and that none follows
  // the last.
  EXPECT_EQ(out.text(), top + " \xB3 " + std::string(20, ' ') + grand + std::string(21, ' ') +
                            " \xB3\r\n" + bottom + "\r\n" + top + " \xB3 " + std::string(21, ' ') +
                            generated + std::string(21, ' ') + " \xB3\r\n" + bottom);
}

}  // namespace
}  // namespace felm
