/*
 * Checks that a SiteManifest survives the trip through Text and Parse, and that Parse refuses a
 * damaged text whole. Both tests start from the one small manifest Sample builds. The damage test
 * makes most of its cases by editing that manifest's good text, then expects Parse to return false
 * and leave no file or area behind.
 */
#include "web/site_keep.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

SiteManifest Sample() {
  SiteManifest manifest;
  KeptFile page{"area-1.html", 120, 1700000000123456789};
  KeptFile piece{"s/e/0.js", 7, 1700000000000000001};
  manifest.files.Put(page);
  manifest.files.Put(piece);
  // Text needs `files` sealed, and Put unseals them, so this comes after the last Put.
  manifest.files.Seal();
  // The page is listed in `files` as well, since an area naming a file not listed there is
  // refused.
  manifest.areas[1] = SiteManifest::Area{WideSum{0xABCDEF, 42}, {page}};
  return manifest;
}

TEST(SiteManifestTest, TextReadsBackAsWritten) {
  SiteManifest manifest = Sample();
  SiteManifest read;
  ASSERT_TRUE(read.Parse(manifest.Text()));
  EXPECT_EQ(read.Text(), manifest.Text());
  ASSERT_EQ(read.areas.count(1), 1u);
  EXPECT_EQ(read.areas[1].input, (WideSum{0xABCDEF, 42}));
  ASSERT_EQ(read.areas[1].files.size(), 1u);
  // The time is beyond 2^53, so a detour through a double would lose its last digits.
  EXPECT_EQ(read.areas[1].files[0].mtime_ns, 1700000000123456789);
  // Find needs a sealed list, so Parse must have sealed what it read.
  ASSERT_NE(read.files.Find("s/e/0.js"), nullptr);
  EXPECT_EQ(read.files.Find("s/e/0.js")->size, 7);
}

// Whatever is wrong with a manifest, nothing of it is believed.
TEST(SiteManifestTest, DamagedManifestIsNone) {
  const std::string good = Sample().Text();
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut within a line", good.substr(0, good.size() / 2)},
      {"cut at a line's end", good.substr(0, good.find('\n', good.find("file s/")) + 1)},
      {"without its end", good.substr(0, good.rfind("end "))},
      {"another first line", "felm site files 2" + good.substr(good.find('\n'))},
      {"a line after the end", good + "file x.html 1 1\n"},
      {"a short sum", [&] {
         std::string text = good;
         // Skips the seven characters of "area 1 " to land on the sum's first digit.
         size_t at = text.find("area 1 ") + 7;
         text.erase(at, 1);
         return text;
       }()},
      {"a time that is no number", [&] {
         std::string text = good;
         text.replace(text.find("1700000000000000001"), 19, "17000000000000000x1");
         return text;
       }()},
      {"an area naming a file not listed", [&] {
         std::string text = good;
         // Searching from the area's line on changes the area's reference and leaves the file's
         // own line alone.
         size_t at = text.find("area-1.html\n", text.find("area 1 "));
         text.replace(at, 11, "area-2.html");
         return text;
       }()},
      {"a path out of the site", [&] {
         std::string text = good;
         text.replace(text.find("s/e/0.js"), 8, "../x/0.js");
         return text;
       }()},
      // The two below keep the line count right, so that only their own
      // fault refuses them.
      {"a file twice", [&] {
         std::string text = good;
         size_t at = text.find("file s/");
         std::string line = text.substr(at, text.find('\n', at) + 1 - at);
         text.insert(at, line);
         size_t end = text.rfind("end ");
         // Raises the count after "end " by one for the line inserted above.
         text.replace(end, std::string::npos,
                      "end " + std::to_string(std::stoi(text.substr(end + 4)) + 1) + "\n");
         return text;
       }()},
      {"a file after the areas", [&] {
         std::string text = good;
         size_t at = text.find("file s/");
         std::string line = text.substr(at, text.find('\n', at) + 1 - at);
         text.erase(at, line.size());
         // The end is looked up after the erase, which has shifted it.
         text.insert(text.rfind("end "), line);
         return text;
       }()},
      {"a negative size", [&] {
         std::string text = good;
         text.replace(text.find(" 7 "), 3, " -7 ");
         return text;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiteManifest read;
    EXPECT_FALSE(read.Parse(c.text));
    EXPECT_TRUE(read.files.empty());
    EXPECT_TRUE(read.areas.empty());
  }
}

}  // namespace
}  // namespace felm
