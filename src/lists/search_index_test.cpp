/*
 * Feeds entries to a search index, lets Finish write the piece files into a test host's directory,
 * and compares what is read back with a map the test keeps itself. Reading undoes the base-36
 * differences, so the file format and the postings are checked together. Tiny memory budgets force
 * spills while entries are still being added.
 */
#include "lists/search_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "lists/search_words.h"
#include "lists/web_text.h"
#include "testing/test_host.h"

namespace felm {
namespace {

// The pieces read back: word (UTF-8) -> ordinals, decoded as the search
// page does. `keys` gives the piece each word must be in.
std::map<std::string, std::vector<uint32_t>> ReadPieces(
    testing::TestHost& host, const std::map<std::string, std::string>& keys) {
  std::map<std::string, std::vector<uint32_t>> words;
  std::regex word_re("\"([^\"]*)\":\"([0-9a-z,]*)\"");
  for (const auto& entry : std::filesystem::directory_iterator(host.Path("S"))) {
    std::string name = entry.path().filename().string();
    std::string text = host.ReadFile("S/" + name);
    std::string key = name.substr(0, name.size() - 3);
    EXPECT_EQ(text.rfind("felmPiece(\"" + key + "\",{", 0), 0u) << name;
    EXPECT_EQ(text.substr(text.size() - 4), "});\n") << name;
    for (std::sregex_iterator it(text.begin(), text.end(), word_re), end; it != end; ++it) {
      std::string word = (*it)[1];
      // A word that no entry held makes at() throw, so stray words fail the test as well as words
      // in the wrong piece.
      EXPECT_EQ(keys.at(word), key) << word;
      std::vector<uint32_t>& ordinals = words[word];
      EXPECT_TRUE(ordinals.empty()) << word << " twice";
      std::string list = (*it)[2];
      uint32_t n = 0;
      size_t start = 0;
      // The end of the list counts as a comma, which leaves start past the end after the last
      // value. The first value is an ordinal and the later ones are differences: "0,uv4" gives 0
      // and 40000.
      for (bool first = true; start <= list.size(); first = false) {
        size_t comma = std::min(list.find(',', start), list.size());
        uint32_t value = static_cast<uint32_t>(std::stoul(list.substr(start, comma - start), nullptr, 36));
        n = first ? value : n + value;
        ordinals.push_back(n);
        start = comma + 1;
      }
    }
  }
  return words;
}

TEST(SearchIndexTest, PiecesHoldEveryWordOfEveryEntryAcrossSpills) {
  testing::TestHost host;
  host.MakeDir("WORK");
  host.MakeDir("S");
  // A budget this small spills after every few entries, so that one word's
  // postings come from many runs and many spill files.
  SearchIndex index(&host.files(), "WORK", "S", 512);
  std::map<std::string, std::vector<uint32_t>> expected;
  std::map<std::string, std::string> keys;
  const std::vector<std::string> vocabulary = {"the", "then", "util", "zip", "a", "\x82t\x82",
                                               "x1", "2k", "sound"};
  for (uint32_t ordinal = 0; ordinal < 3000; ++ordinal) {
    std::string text = "FILE" + std::to_string(ordinal) + ".ZIP";
    std::set<std::string> words = {"file" + std::to_string(ordinal), "zip"};
    for (size_t k = 0; k < vocabulary.size(); ++k) {
      if ((ordinal * 7 + k * 13) % (k + 2) == 0) {
        text += " " + vocabulary[k] + " " + vocabulary[k];  // twice: one posting
        words.insert(vocabulary[k]);
      }
    }
    // Ordinals with gaps, as entries of areas that left some out would not
    // have, but large differences must survive too.
    uint32_t at = ordinal * 40000;
    index.Add(at, text.substr(0, text.find(' ')));
    // Name and description go in separately, so a spill can fall between them; "zip" may be in
    // both and must still give one posting. Without a space find returns npos, and min turns that
    // into an empty text where substr would throw.
    index.Add(at, text.substr(std::min(text.size(), text.find(' '))));
    for (const std::string& word : words) {
      expected[WebText(word)].push_back(at);
      keys[WebText(word)] = SearchPieceKey(word);
    }
  }
  ASSERT_EQ(index.Finish(), 0);
  auto found = ReadPieces(host, keys);
  EXPECT_EQ(found.size(), expected.size());
  for (const auto& [word, ordinals] : expected) EXPECT_EQ(found[word], ordinals) << word;
  EXPECT_TRUE(std::filesystem::is_empty(host.Path("WORK")));
}

TEST(SearchIndexTest, FailedWriteIsReported) {
  testing::TestHost host;
  host.MakeDir("WORK");
  host.MakeDir("S");
  SearchIndex index(&host.files(), "WORK", "S", 64);
  for (uint32_t ordinal = 0; ordinal < 100; ++ordinal) index.Add(ordinal, "alpha beta");
  FaultFilter filter;
  filter.operation = FsOperation::kWrite;
  // "alpha" belongs to the piece "al", so the error arises while Finish writes the pieces, after
  // the spills made by Add.
  filter.name_contains = "S/AL.JS";
  host.files().FailOperation(1, 101, filter);
  EXPECT_EQ(index.Finish(), 101);
}

TEST(SearchIndexTest, Base36) {
  std::string out;
  // Zero must still give one digit, 35 and 36 lie on either side of the step to two digits, and
  // the largest value needs seven.
  for (uint32_t value : {0u, 9u, 10u, 35u, 36u, 4294967295u}) {
    AppendBase36(value, &out);
    out += ",";
  }
  EXPECT_EQ(out, "0,9,a,z,10,1z141z3,");
}

}  // namespace
}  // namespace felm
