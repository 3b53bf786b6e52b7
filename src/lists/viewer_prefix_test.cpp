/*
 * Checks what stands in front of the list text when a list is named as an executable: the viewer's
 * program image, the length-prefixed site strings and a kind byte. Some tests do a whole run
 * through the fixture and look at the lists it wrote; others call the block builder or the image
 * functions directly. The fake viewer has a known image length of 600 bytes, from which the
 * offsets in the lists follow.
 */
#include "lists/viewer_prefix.h"

#include <gtest/gtest.h>

#include <string>

#include "mz_header.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

// A stand-in for the viewer: an MZ image of 600 bytes with 40 bytes behind
// it that are not part of it.
std::string FakeStub() {
  // The wrapper puts its header in front, so the header's size is taken off to make the image
  // exactly 600 bytes.
  std::string image = WrapComAsMz(std::string(600 - kMzHeaderSize, '\x90'));
  return image + std::string(40, 'x');
}

class ViewerPrefixTest : public ListRunFixture {
 protected:
  ViewerPrefixTest() {
    stub_ = FakeStub();
    context_.viewer_stub = stub_;
    section_.info_bbsname = "The Byte Barn";
    section_.info_sysopname = "Sam";
    section_.info_phonenumber = "555";
    section_.info_adlines = {"ad one", "", "ad three"};
  }
  std::string stub_;
};

// Each text follows its length byte, 0x0D being the 13 characters of the BBS name. The literals
// are split where a hex escape would swallow the next characters, as in "555" or "ad one". The
// empty second line is a char '\0', since a "\0" literal would append nothing.
const std::string kSite = std::string("\x0D") + "The Byte Barn" + "\x03Sam" +
                          "\x03"
                          "555" +
                          "\x06"
                          "ad one" +
                          '\0' +
                          "\x08"
                          "ad three";

TEST_F(ViewerPrefixTest, BothListsGetTheImageAndTheSameStringsWithTheirKind) {
  section_.output_allfiles = "ALLFILES.EXE";
  section_.output_newfiles = "NEWFILES.EXE";
  section_.want_new_files = true;
  Run();
  std::string image = stub_.substr(0, 600);
  std::string all = List("ALLFILES.EXE");
  std::string fresh = List("NEWFILES.EXE");
  // Comparing the site block right behind byte 600 also shows that the 40 bytes after the image
  // were left out.
  EXPECT_EQ(all.substr(0, 600 + kSite.size() + 1), image + kSite + '\x01');
  EXPECT_EQ(fresh.substr(0, 600 + kSite.size() + 1), image + kSite + '\x02');
  // The list text follows at once, beginning with its empty first line.
  EXPECT_EQ(all.substr(600 + kSite.size() + 1, 2), "\r\n");
}

// The third case has ".EXE" only in its directory, which is enough because the whole configured
// name is searched; the second shows that case does not matter.
TEST_F(ViewerPrefixTest, OnlyTheListNamedExeGetsThePrefix) {
  struct Case {
    const char* allfiles;
    const char* newfiles;
    bool allfiles_prefixed;
    bool newfiles_prefixed;
  } cases[] = {
      {"ALLFILES.TXT", "NEWFILES.EXE", false, true},
      {"allfiles.exe", "NEWFILES.TXT", true, false},
      {"LISTS.EXE/ALLFILES.TXT", "NEWFILES.TXT", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allfiles);
    if (std::string(c.allfiles).find('/') != std::string::npos) host_.MakeDir("LISTS.EXE");
    section_.output_allfiles = c.allfiles;
    section_.output_newfiles = c.newfiles;
    section_.want_new_files = true;
    Run();
    EXPECT_EQ(List(c.allfiles).rfind("MZ", 0) == 0, c.allfiles_prefixed);
    EXPECT_EQ(List(c.newfiles).rfind("MZ", 0) == 0, c.newfiles_prefixed);
    if (c.newfiles_prefixed) {
      EXPECT_EQ(List(c.newfiles)[600 + kSite.size()], '\x02');
    }
  }
}

TEST_F(ViewerPrefixTest, EmptySiteTextsAreSixZeroBytesAndTheKind) {
  section_.info_bbsname.clear();
  section_.info_sysopname.clear();
  section_.info_phonenumber.clear();
  section_.info_adlines = {"", "", ""};
  EXPECT_EQ(ViewerSiteBlock(section_, ListKind::kAllfiles), std::string(6, '\0') + '\x01');
}

TEST_F(ViewerPrefixTest, LongTextsAreCutTo255Characters) {
  section_.info_bbsname = std::string(300, 'B');
  std::string block = ViewerSiteBlock(section_, ListKind::kNewfiles);
  EXPECT_EQ(static_cast<unsigned char>(block[0]), 255);
  EXPECT_EQ(block.substr(1, 255), std::string(255, 'B'));
  // The length byte and 255 characters fill positions 0 to 255, so the next byte is the length of
  // "Sam".
  EXPECT_EQ(block[256], '\x03');
}

TEST(ViewerImageTest, ImageLengthFromTheHeader) {
  std::string header(32, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  struct Case {
    int last_page_bytes;
    int pages;
    int64_t length;
  } cases[] = {{32, 21, 10272}, {0, 3, 1536}, {1, 1, 1}, {511, 2, 1023}};
  for (const Case& c : cases) {
    header[2] = static_cast<char>(c.last_page_bytes & 0xFF);
    header[3] = static_cast<char>(c.last_page_bytes >> 8);
    header[4] = static_cast<char>(c.pages & 0xFF);
    header[5] = static_cast<char>(c.pages >> 8);
    EXPECT_EQ(MzImageLength(header), c.length) << c.last_page_bytes << " " << c.pages;
  }
  EXPECT_EQ(MzImageLength("MZ"), -1);
}

TEST(ViewerImageTest, StubIsCutToItsImage) {
  std::string stub = FakeStub();
  EXPECT_EQ(ViewerImage(stub).size(), 600u);
  // A header that claims more than there is keeps what there is.
  std::string short_stub = stub.substr(0, 100);
  EXPECT_EQ(ViewerImage(short_stub).size(), 100u);
  EXPECT_EQ(WrapComAsMz(std::string(10240, 'c')).size(), 10272u);
  EXPECT_EQ(MzImageLength(WrapComAsMz(std::string(10240, 'c'))), 10272);
}

}  // namespace
}  // namespace felm
