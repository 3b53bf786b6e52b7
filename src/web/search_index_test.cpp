#include "web/search_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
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

// An entry as the pieces name it: its area's place in the listing and its
// own place in that area.
using Posting = std::pair<size_t, uint32_t>;

// The pieces read back: word (UTF-8) -> entries, decoded as the search page
// does, in its order (the listing's). `keys` gives the piece each word must
// be in, `areas` the listing, whose blocks each piece file must keep to.
std::map<std::string, std::vector<Posting>> ReadPieces(
    testing::TestHost& host, const std::map<std::string, std::string>& keys,
    const std::vector<uint32_t>& listing, const SearchAreas& areas) {
  std::map<uint32_t, size_t> place_of;
  for (size_t i = 0; i < listing.size(); ++i) place_of[listing[i]] = i;
  std::map<std::string, std::vector<Posting>> words;
  std::regex name_re("([0-9a-z_]+)-([0-9]+)\\.js");
  std::regex word_re("\"([^\"]*)\":\"([0-9a-z,:;-]*)\"");
  for (const auto& entry : std::filesystem::directory_iterator(host.Path("S"))) {
    std::string name = entry.path().filename().string();
    std::smatch parts;
    if (!std::regex_match(name, parts, name_re)) {
      ADD_FAILURE() << "a file that is no piece: " << name;
      continue;
    }
    std::string key = parts[1];
    uint32_t block = static_cast<uint32_t>(std::stoul(parts[2]));
    std::string text = host.ReadFile("S/" + name);
    EXPECT_EQ(text.rfind("felmPiece(\"" + key + "\"," + std::to_string(block) + ",{", 0), 0u)
        << name;
    EXPECT_EQ(text.substr(text.size() - 4), "});\n") << name;
    std::set<std::string> in_file;
    // Every word of the file read: as many as the file has.
    size_t words_in_file = 0;
    for (size_t at = 0; (at = text.find("\":\"", at)) != std::string::npos; ++at) ++words_in_file;
    EXPECT_EQ(static_cast<size_t>(std::distance(
                  std::sregex_iterator(text.begin(), text.end(), word_re), std::sregex_iterator())),
              words_in_file)
        << name;
    for (std::sregex_iterator it(text.begin(), text.end(), word_re), end; it != end; ++it) {
      std::string word = (*it)[1];
      EXPECT_EQ(keys.at(word), key) << word;
      EXPECT_TRUE(in_file.insert(word).second) << word << " twice in " << name;
      std::vector<Posting>& postings = words[word];
      std::stringstream groups((*it)[2]);
      uint32_t number = 0;
      for (std::string group; std::getline(groups, group, ';');) {
        // The area's number as the difference from the last one's.
        size_t colon = group.find(':');
        bool minus = group[0] == '-';
        uint32_t difference = static_cast<uint32_t>(
            std::stoul(group.substr(minus, colon - minus), nullptr, 36));
        EXPECT_NE(difference, 0u) << word << ": an area twice";
        number = minus ? number - difference : number + difference;
        EXPECT_EQ(areas.BlockOf(number), block) << word << " in area " << number;
        std::stringstream places(group.substr(colon + 1));
        uint32_t n = 0;
        bool first = true;
        for (std::string d; std::getline(places, d, ','); first = false) {
          uint32_t value = static_cast<uint32_t>(std::stoul(d, nullptr, 36));
          n = first ? value : n + value;
          postings.emplace_back(place_of.at(number), n);
        }
      }
    }
  }
  for (auto& [word, postings] : words) std::sort(postings.begin(), postings.end());
  return words;
}

// A listing of areas as the group-by-group form may give it: numbers out of
// order, far apart, an empty area; with blocks of about 500 entries, the
// areas fall into four blocks of 16,384 area numbers.
struct Listing {
  std::vector<uint32_t> numbers = {7, 3, 200, 65535, 40000, 41000, 20000, 2};
  std::vector<uint32_t> entries = {100, 1200, 0, 700, 1, 299, 400, 300};
  SearchAreas areas{500};
  Listing() {
    for (size_t i = 0; i < numbers.size(); ++i) areas.Add(numbers[i], entries[i]);
  }
  // The area (its place in the listing) and place of `ordinal`.
  Posting Of(uint32_t ordinal) const {
    size_t area = 0;
    for (uint32_t first = 0;; first += entries[area++])
      if (ordinal < first + entries[area]) return {area, ordinal - first};
  }
};

TEST(SearchIndexTest, PiecesHoldEveryWordOfEveryEntryAcrossSpills) {
  const Listing listing;
  ASSERT_EQ(listing.areas.Blocks(), (std::vector<uint32_t>{0, 1, 2, 3}));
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
    std::map<std::string, std::vector<Posting>> expected;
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
      // Large differences within an area must survive too: the first and
      // the last entry of the area of 1,200.
      if (ordinal == 100 || ordinal == 1299) {
        text += " faraway";
        words.insert("faraway");
      }
      index.Add(ordinal, text.substr(0, text.find(' ')));
      index.Add(ordinal, text.substr(std::min(text.size(), text.find(' '))));
      for (const std::string& word : words) {
        expected[WebText(word)].push_back(listing.Of(ordinal));
        keys[WebText(word)] = SearchPieceKey(word);
      }
    }
    ASSERT_EQ(index.Finish(listing.areas), 0);
    auto found = ReadPieces(host, keys, listing.numbers, listing.areas);
    EXPECT_EQ(found.size(), expected.size());
    for (auto& [word, postings] : expected) {
      std::sort(postings.begin(), postings.end());
      EXPECT_EQ(found[word], postings) << word;
    }
    EXPECT_EQ(found["faraway"], (std::vector<Posting>{{1, 0}, {1, 1199}}));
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
// several threads; the pieces must be those of one thread, byte for byte,
// whatever the budget. One index on one thread; one whose pieces are written
// on several; and two or three parts that take blocks of three entries in
// turn, each spilling after a few blocks (or never), so that the runs of one
// word interleave across parts and must be merged.
TEST(SearchIndexTest, PiecesOfSeveralThreadsAndPartsAreThoseOfOne) {
  testing::TestHost host;
  SerializedFileSystem shared(&host.files());
  ASSERT_TRUE(shared.ThreadSafe());
  ASSERT_FALSE(host.files().ThreadSafe());
  struct Form {
    bool threads;
    int parts;
    size_t budget;
  };
  const Form forms[] = {{false, 1, 4096},
                        {true, 1, 4096},
                        {true, 3, 4096},
                        {true, 3, 6 * 1024 * 1024},
                        {false, 2, 100000}};
  constexpr int kForms = sizeof forms / sizeof forms[0];
  // 40 areas of 500 entries, in blocks of about 2,000: six blocks of eight
  // area numbers.
  SearchAreas areas(2000);
  for (uint32_t area = 1; area <= 40; ++area) areas.Add(area, 500);
  ASSERT_EQ(areas.Blocks().size(), 6u);
  std::map<std::string, std::string> pieces[kForms];
  for (int form = 0; form < kForms; ++form) {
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
          std::make_unique<SearchIndex>(work_directory.get(), out_directory.get(),
                                        forms[form].budget, part));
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
    ASSERT_EQ(SearchIndex::WritePieces(all, areas, ThreadBudget(4)), 0);
    pieces[form] = ReadDir(host, out);
    EXPECT_TRUE(std::filesystem::is_empty(host.Path(work)));
  }
  EXPECT_GT(pieces[0].size(), 300u * 6);
  for (int form = 1; form < kForms; ++form) EXPECT_TRUE(pieces[0] == pieces[form]) << form;
}

// One area of the listing, its entries' texts in order.
struct TextArea {
  uint32_t number;
  std::vector<std::string> texts;
};

// The pieces of an index of `listing` (in blocks of about `block_entries`
// entries), written into the new directory `out` on one thread.
std::map<std::string, std::string> PiecesOf(testing::TestHost& host, const std::string& out,
                                            const std::vector<TextArea>& listing,
                                            uint64_t block_entries) {
  auto work = MadeDirectory(host.files(), out + "W");
  auto pieces = MadeDirectory(host.files(), out);
  SearchIndex index(work.get(), pieces.get(), 2048);
  SearchAreas areas(block_entries);
  uint32_t ordinal = 0;
  for (const TextArea& area : listing) {
    areas.Add(area.number, static_cast<uint32_t>(area.texts.size()));
    for (const std::string& text : area.texts) index.Add(ordinal++, text);
  }
  EXPECT_EQ(index.Finish(areas), 0);
  return ReadDir(host, out);
}

// An upload into one area changes the pieces of its own block that hold
// its words and no other file; the upload at the end of the area, as the
// board appends it, or amid it, where the places after it move on. The
// areas' numbers and entries stay, so that the blocks do.
TEST(SearchIndexTest, AnEntryAddedToOneAreaChangesOnlyThatAreasPieces) {
  std::vector<TextArea> listing;
  for (uint32_t number = 1; number <= 12; ++number) {
    TextArea area{number * 3, {}};
    for (uint32_t i = 0; i < 200; ++i) {
      uint32_t n = number * 7919 + i * 104729;
      area.texts.push_back("FILE" + std::to_string(n % 977) + ".ZIP common " +
                           std::string(1, static_cast<char>('a' + n % 26)) +
                           static_cast<char>('a' + n / 26 % 26) + "word " +
                           (i % 9 == 0 ? "rare" : "util"));
    }
    listing.push_back(area);
  }
  struct Case {
    const char* name;
    size_t area;  // in the listing
    size_t at;    // place of the new entry in it
  };
  const Case cases[] = {{"appended to the first area", 0, 200},
                        {"appended to an area amid the listing", 6, 200},
                        {"amid the last area", 11, 17}};
  testing::TestHost host;
  // Blocks of 16 area numbers, five areas each but the last, before and
  // after the upload.
  const uint64_t kBlockEntries = 700;
  auto before = PiecesOf(host, "S", listing, kBlockEntries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TextArea> changed = listing;
    std::vector<std::string>& texts = changed[c.area].texts;
    const std::string upload = "NEWFILE.ARJ common util zq xylophone";
    texts.insert(texts.begin() + static_cast<ptrdiff_t>(c.at), upload);
    auto after = PiecesOf(host, std::string("S") + std::to_string(&c - cases), changed,
                          kBlockEntries);
    // The keys of the area's words, and its block.
    SearchAreas areas(kBlockEntries);
    for (const TextArea& area : changed)
      areas.Add(area.number, static_cast<uint32_t>(area.texts.size()));
    ASSERT_EQ(areas.Blocks().size(), 3u);
    std::string block = "-" + std::to_string(areas.BlockOf(changed[c.area].number)) + ".js";
    std::set<std::string> area_keys;
    for (const std::string& text : texts)
      ForEachSearchWord(text, [&](std::string_view word) { area_keys.insert(SearchPieceKey(word)); });
    std::set<std::string> upload_keys;
    ForEachSearchWord(upload, [&](std::string_view word) { upload_keys.insert(SearchPieceKey(word)); });
    std::set<std::string> differ;
    for (const auto& [name, bytes] : after) {
      auto old = before.find(name);
      if (old == before.end() || old->second != bytes) differ.insert(name);
    }
    for (const auto& [name, bytes] : before)
      EXPECT_TRUE(after.count(name)) << name << " is gone";
    for (const std::string& name : differ) {
      EXPECT_TRUE(name.ends_with(block)) << name << " is of another block";
      std::string key = name.substr(0, name.find('-'));
      EXPECT_TRUE(area_keys.count(key)) << name << " holds none of the area's words";
      // Appended, the entry moves no other: only its own words' pieces.
      if (c.at == listing[c.area].texts.size()) {
        EXPECT_TRUE(upload_keys.count(key)) << name << " holds none of the new entry's words";
      }
    }
    EXPECT_TRUE(differ.count("xy" + block));  // a word of the new entry alone
    EXPECT_LT(differ.size(), after.size() / 5);
  }
}

// Which block an area's words go to and how an ordinal becomes an area and
// a place.
TEST(SearchIndexTest, AreasTellBlocksAndPlaces) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> areas;  // number, entries
    uint64_t block_size;
    std::vector<uint32_t> blocks;
  };
  const Case cases[] = {
      {"no areas", {}, 1, {}},
      {"a small board: one block", {{1, 10}, {2, 0}, {900, 20}}, 1024, {0}},
      {"an area of no entries has no block", {{1, 70000}, {5000, 0}}, 4096, {0}},
      // 1,000 areas of 1,000 entries: 16 blocks of 64 area numbers.
      {"large: at most 16 blocks", {{1, 1000000}, {1000, 1}}, 64, {0, 15}},
      {"the highest area number counts", {{65535, 200000}}, 16384, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchAreas areas;
    for (auto [number, entries] : c.areas) areas.Add(number, entries);
    EXPECT_EQ(areas.BlockSize(), c.block_size);
    EXPECT_EQ(areas.Blocks(), c.blocks);
  }
  SearchAreas areas;
  for (auto [number, entries] : {std::pair{5u, 3u}, {2u, 0u}, {9u, 2u}, {4u, 0u}}) areas.Add(number, entries);
  struct Found {
    uint32_t ordinal;
    size_t from;
    bool found;
    size_t area;
    uint32_t place;
  };
  const Found found[] = {{0, 0, true, 0, 0}, {2, 0, true, 0, 2}, {3, 0, true, 2, 0},
                         {4, 1, true, 2, 1}, {4, 3, true, 2, 1}, {1, 2, true, 0, 1},
                         {5, 0, false, 0, 0}, {4000000000u, 2, false, 0, 0}};
  for (const Found& f : found) {
    size_t area = 99;
    uint32_t place = 99;
    EXPECT_EQ(areas.Find(f.ordinal, f.from, &area, &place), f.found) << f.ordinal;
    if (!f.found) continue;
    EXPECT_EQ(area, f.area) << f.ordinal;
    EXPECT_EQ(place, f.place) << f.ordinal;
  }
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
    SearchAreas areas;
    areas.Add(1, 100);
    FaultFilter al;
    al.operation = FsOperation::kWrite;
    al.name_contains = "S/AL-0.JS";
    host.files().FailOperation(1, 101, al);
    FaultFilter zu = al;
    zu.name_contains = "S/ZU-0.JS";
    host.files().FailOperation(1, 29, zu);
    EXPECT_EQ(index.Finish(areas), 29);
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
