#include "web/search_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/serialized_file_system.h"
#include "testing/test_host.h"
#include "web/search_words.h"
#include "web/web_text.h"

namespace felm {
namespace {

// A directory of the run's own, made as the web site makes its own.
std::unique_ptr<DirectoryHandle> MadeDirectory(FileSystem& files, const std::string& name) {
  std::unique_ptr<DirectoryHandle> directory;
  EXPECT_EQ(files.MakePrivateDirectory(name, {}, &directory), 0) << name;
  return directory;
}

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
      EXPECT_EQ(keys.at(word), key) << word;
      std::vector<uint32_t>& ordinals = words[word];
      EXPECT_TRUE(ordinals.empty()) << word << " twice";
      std::string list = (*it)[2];
      uint32_t n = 0;
      size_t start = 0;
      for (bool first = true; start <= list.size(); first = false) {
        size_t comma = std::min(list.find(',', start), list.size());
        uint32_t value =
            static_cast<uint32_t>(std::stoul(list.substr(start, comma - start), nullptr, 36));
        n = first ? value : n + value;
        ordinals.push_back(n);
        start = comma + 1;
      }
    }
  }
  return words;
}

TEST(SearchIndexTest, PiecesHoldEveryWordOfEveryEntryAcrossSpills) {
  // A budget this small spills after every few entries, so that one word's
  // postings come from many runs and many spill files; with the usual one
  // nothing spills before the end, and the words common to many entries
  // hold long chains of differences.
  for (size_t budget : {size_t{512}, size_t{6 * 1024 * 1024}}) {
    SCOPED_TRACE(budget);
    testing::TestHost host;
    auto work = MadeDirectory(host.files(), "WORK");
    auto pieces = MadeDirectory(host.files(), "S");
    SearchIndex index(work.get(), pieces.get(), budget);
    std::map<std::string, std::vector<uint32_t>> expected;
    std::map<std::string, std::string> keys;
    // Words are compared 8 bytes at a time: some differ only past the first
    // 8 or in the last byte of the longest.
    const std::vector<std::string> vocabulary = {"the",
                                                 "then",
                                                 "util",
                                                 "zip",
                                                 "a",
                                                 "\x82t\x82",
                                                 "x1",
                                                 "2k",
                                                 "sound",
                                                 "abcdefgh",
                                                 "abcdefghi",
                                                 "abcdefgiabcdefgh",
                                                 "abcdefghabcdefgh",
                                                 "abcdefghabcdefgha",
                                                 std::string(31, 'q') + "r",
                                                 std::string(32, 'q')};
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
}

// Every file of `dir`, name -> bytes.
std::map<std::string, std::string> ReadDir(testing::TestHost& host, const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(host.Path(dir)))
    files[entry.path().filename().string()] =
        host.ReadFile(dir + "/" + entry.path().filename().string());
  return files;
}

// A file system that may be shared lets the work files be written on
// several threads; the pieces must be those of one thread, byte for byte.
// One index on one thread; one whose pieces are written on several; and
// three parts that take blocks of three entries in turn, each spilling after
// a few blocks, so that the runs of one word interleave across parts and
// must be merged.
TEST(SearchIndexTest, PiecesOfSeveralThreadsAndPartsAreThoseOfOne) {
  testing::TestHost host;
  SerializedFileSystem shared(&host.files());
  ASSERT_TRUE(shared.ThreadSafe());
  ASSERT_FALSE(host.files().ThreadSafe());
  struct Form {
    bool threads;
    int parts;
  };
  const Form forms[] = {{false, 1}, {true, 1}, {true, 3}};
  std::map<std::string, std::string> pieces[3];
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    std::string work = "WORK" + std::to_string(form);
    std::string out = "S" + std::to_string(form);
    FileSystem* files = forms[form].threads ? static_cast<FileSystem*>(&shared) : &host.files();
    auto work_directory = MadeDirectory(*files, work);
    auto out_directory = MadeDirectory(*files, out);
    ASSERT_EQ(work_directory->ThreadSafe(), forms[form].threads);
    std::vector<std::unique_ptr<SearchIndex>> parts;
    for (int part = 0; part < forms[form].parts; ++part) {
      parts.push_back(
          std::make_unique<SearchIndex>(work_directory.get(), out_directory.get(), 4096, part));
    }
    for (uint32_t ordinal = 0; ordinal < 20000; ++ordinal) {
      std::string text;
      for (uint32_t k = 0; k < 6; ++k) {
        uint32_t n = (ordinal * 2654435761u + k * 40503u) % 5000;
        text += std::string(1, static_cast<char>('a' + n % 26)) +
                static_cast<char>(n % 3 == 0 ? '0' + n % 10 : 'a' + n / 26 % 26) +
                std::to_string(n / 7) + (n % 11 == 0 ? "\x82 " : " ");
      }
      // Words of many entries, whose runs span blocks.
      text += ordinal % 2 == 0 ? "every other " : "odd ";
      text += "common";
      SearchIndex& index = *parts[ordinal / 3 % parts.size()];
      index.Add(ordinal, text);
      index.Add(ordinal, text.substr(0, 9));  // a second text of the entry
    }
    std::vector<SearchIndex*> all;
    for (auto& part : parts) {
      ASSERT_EQ(part->EndPass(), 0);
      all.push_back(part.get());
    }
    // The last step on four threads, as a run on four cores has it.
    ASSERT_EQ(SearchIndex::WritePieces(all, ThreadBudget(4)), 0);
    pieces[form] = ReadDir(host, out);
    EXPECT_TRUE(std::filesystem::is_empty(host.Path(work)));
  }
  EXPECT_GT(pieces[0].size(), 300u);
  EXPECT_TRUE(pieces[0] == pieces[1]);
  EXPECT_TRUE(pieces[0] == pieces[2]);
}

// Writes into the pieces "zu" and "al" fail; the pieces of "zu" are in the
// earlier work file, so its failure is the one reported, on one thread or
// several.
TEST(SearchIndexTest, FirstFailedWriteIsReported) {
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "several threads" : "one thread");
    testing::TestHost host;
    SerializedFileSystem shared(&host.files());
    FileSystem& files = several ? static_cast<FileSystem&>(shared) : host.files();
    auto work = MadeDirectory(files, "WORK");
    auto pieces = MadeDirectory(files, "S");
    SearchIndex index(work.get(), pieces.get(), 64);
    for (uint32_t ordinal = 0; ordinal < 100; ++ordinal) index.Add(ordinal, "alpha beta zulu");
    FaultFilter al;
    al.operation = FsOperation::kWrite;
    al.name_contains = "S/AL.JS";
    host.files().FailOperation(1, 101, al);
    FaultFilter zu = al;
    zu.name_contains = "S/ZU.JS";
    host.files().FailOperation(1, 29, zu);
    EXPECT_EQ(index.Finish(), 29);
    EXPECT_TRUE(std::filesystem::is_empty(host.Path("WORK")));
  }
}

TEST(SearchIndexTest, Base36) {
  std::string out;
  for (uint32_t value : {0u, 9u, 10u, 35u, 36u, 4294967295u}) {
    AppendBase36(value, &out);
    out += ",";
  }
  EXPECT_EQ(out, "0,9,a,z,10,1z141z3,");
}

}  // namespace
}  // namespace felm
