/*
 * Turns board parameters and an area number into that area's list of file and comment entries,
 * with pseudo-random names, sizes, dates, flags, descriptions and keywords. MakeAreaEntries seeds
 * one BoardRandom per area, fixes the date windows and the entry count, then passes the same
 * stream by reference through the helpers. Each draw moves that stream on, so adding, dropping or
 * reordering a draw changes what comes after it for the same seed. MakeDateWindows and
 * IsNewFileDate rest on the same cut-off and must stay in step.
 */
#include "boardgen/entry_maker.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "boardgen/calendar.h"
#include "support/dates.h"

namespace felm {
namespace {

// Order and length matter: Pick draws an index, so an inserted or moved word changes the boards of
// existing seeds. The array size must match the list, as missing initialisers would compile into
// empty words.
constexpr std::array<std::string_view, 64> kWords = {
    "file",       "utility", "archive", "shareware",  "freeware", "version",  "update",
    "fast",       "small",   "program", "editor",     "viewer",   "game",     "arcade",
    "adventure",  "puzzle",  "sound",   "music",      "player",   "graphics", "picture",
    "driver",     "mouse",   "printer", "modem",      "terminal", "mailer",   "door",
    "offline",    "reader",  "packer",  "compressor", "disk",     "cache",    "memory",
    "manager",    "DOS",     "Windows", "OS/2",       "386",      "EGA",      "VGA",
    "SVGA",       "with",    "for",     "and",        "the",      "new",      "best",
    "complete",   "source",  "code",    "Pascal",     "C++",      "library",  "docs",
    "registered", "demo",    "tool",    "backup",     "virus",    "scanner",  "BBS",
    "sysop"};

constexpr std::array<std::string_view, 12> kStems = {
    "UTIL", "GAME", "DOCS", "PROG", "SND", "GFX", "TOOL", "COMM", "TEXT", "NEWS", "DISK", "EDIT"};
constexpr std::array<std::string_view, 8> kExtensions = {"ZIP", "ARJ", "LZH", "RAR",
                                                         "EXE", "TXT", "GIF", "ZOO"};

constexpr int32_t kMinSize = 100;
constexpr int32_t kMaxSize = 5 * 1024 * 1024;

std::string_view Pick(BoardRandom& random, const auto& list) {
  return list[random.Below(static_cast<uint32_t>(list.size()))];
}

// An 8.3 name: a stem, the entry number filling the name to 8 characters,
// and an extension.
std::string FileName(BoardRandom& random, int number) {
  std::string stem(Pick(random, kStems));
  // Stems have 3 or 4 letters, leaving 5 or 4 digits; one longer than 8 would wrap this unsigned
  // subtraction.
  size_t digits = 8 - stem.size();
  std::string text = std::to_string(number);
  // Keeps the low digits: 123456 after "UTIL" gives UTIL3456, while 7 after "SND" is padded to
  // SND00007.
  if (text.size() > digits) text = text.substr(text.size() - digits);
  return stem + std::string(digits - text.size(), '0') + text + "." +
         std::string(Pick(random, kExtensions));
}

// Sizes spread over the orders of magnitude, not evenly over the bytes.
int32_t FileSize(BoardRandom& random) {
  int32_t lo = kMinSize;
  for (int64_t magnitude = random.Between(0, 4); magnitude > 0; --magnitude) lo *= 10;
  // Magnitude 0 gives 100..999; magnitude 4 gives 1,000,000..5,242,880, where kMaxSize replaces
  // 9,999,999. kMaxSize must not fall below 1,000,000, or the top range would be reversed.
  int32_t hi = std::min<int32_t>(lo * 10 - 1, kMaxSize);
  return static_cast<int32_t>(random.Between(lo, hi));
}

int32_t Pack(int64_t day_number, int hour, int minute, int second) {
  DateFields date = DateOfDay(day_number);
  date.hour = hour;
  date.minute = minute;
  date.second = second;
  return PackDosDateTime(date);
}

// The days from which new and old file dates are drawn, so that the list
// run's cut-off puts exactly the chosen entries on the newfiles list.
struct DateWindows {
  int64_t today;
  int64_t new_first;  // new files: new_first..today
  int64_t old_first;  // old files: old_first..old_last
  int64_t old_last;
};

// Both windows are fitted to the packed cut-off by whole days. With new_days 7, new files start no
// earlier than today - 6 and old files end no later than today - 7; a day that straddles the
// cut-off belongs to neither window.
DateWindows MakeDateWindows(const BoardParams& params) {
  DateWindows w;
  w.today = DayNumber(params.today.year, params.today.month, params.today.day);
  const int days = std::max(params.new_days, 1);
  const int32_t cutoff = ComputeNewFilesCutoff(static_cast<int16_t>(days), params.today);
  w.new_first = w.today;
  // A day joins the new window only if its midnight, its earliest time, is already past the
  // cut-off, so the time drawn later cannot make the file old.
  while (w.new_first > w.today - days + 1 && Pack(w.new_first - 1, 0, 0, 0) > cutoff) {
    --w.new_first;
  }
  // The mirror case: 23:59:58 is the last time a DOS stamp can hold, as seconds are stored in
  // steps of two. The day counts as old only if even that lies before the cut-off.
  w.old_last = w.today - days;
  while (Pack(w.old_last, 23, 59, 58) >= cutoff) --w.old_last;
  // Keeps the range from being reversed when today is close to 1994 or earlier; it then shrinks to
  // the single day old_last.
  w.old_first = std::min(DayNumber(1994, 1, 1), w.old_last);
  return w;
}

void FillDates(BoardRandom& random, const BoardParams& params, const DateWindows& w,
               EntrySpec* entry) {
  bool is_new = random.Chance(params.new_share);
  int64_t first = is_new ? w.new_first : w.old_first;
  int64_t last = is_new ? w.today : w.old_last;
  int64_t file_day = random.Between(first, last);
  // The upload follows the file date by up to 30 days but never passes today. An old file can
  // therefore have a recent upload date; new or old is decided by the file date alone.
  int64_t upload_day = std::min(file_day + random.Between(0, 30), w.today);
  auto time_of_day = [&](int64_t day) {
    return Pack(day, static_cast<int>(random.Between(0, 23)),
                static_cast<int>(random.Between(0, 59)),
                static_cast<int>(2 * random.Between(0, 29)));
  };
  entry->file_date = time_of_day(file_day);
  entry->upload_date = time_of_day(upload_day);
}

void FillKeywords(BoardRandom& random, EntrySpec* entry) {
  int64_t count = random.Between(0, 3);
  for (int64_t k = 0; k < count; ++k) {
    std::string word(Pick(random, kWords));
    for (char& c : word) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // Words are drawn independently, so an entry can hold the same keyword twice.
    entry->keywords[k] = word.substr(0, layout::fdb_header::kKeywordCapacity);
  }
}

EntrySpec MakeFileEntry(BoardRandom& random, const BoardParams& params, const DateWindows& w,
                        int number) {
  EntrySpec entry;
  entry.file_name = FileName(random, number);
  entry.size = FileSize(random);
  FillDates(random, params, w, &entry);
  entry.downloads = static_cast<uint16_t>(random.Chance(0.05) ? random.Between(100, 5000)
                                                              : random.Between(0, 99));
  if (random.Chance(params.offline_share)) entry.attribute |= layout::fdb_header::kOffline;
  if (random.Chance(params.unlisted_share)) entry.attribute |= layout::fdb_header::kUnlisted;
  // The test for a share above 0 comes first so that a board without deleted entries makes no draw
  // here and its later values do not shift. The locked share below works the same way, and a
  // locked entry is marked deleted too.
  if (params.deleted_share > 0 && random.Chance(params.deleted_share))
    entry.attribute |= layout::fdb_header::kDeleted;
  if (params.locked_share > 0 && random.Chance(params.locked_share))
    entry.attribute |= layout::fdb_header::kDeleted | layout::fdb_header::kLocked;
  size_t length = static_cast<size_t>(
      random.Between(std::max(params.min_description, 0), params.max_description));
  entry.description = MakeWordText(random, length, random.Chance(params.multi_line_share),
                                   static_cast<size_t>(params.max_description));
  FillKeywords(random, &entry);
  return entry;
}

// A comment entry: a heading line, now and then an empty line.
EntrySpec MakeCommentEntry(BoardRandom& random) {
  EntrySpec entry;
  if (random.Chance(0.15)) return entry;
  // The longest words have 10 letters, so a length of at most 100 with a limit of 110 always
  // leaves room to finish the last word.
  entry.description =
      "=== " + MakeWordText(random, static_cast<size_t>(random.Between(10, 100)), false, 110) + " ===";
  return entry;
}

// A stream apart from the entries' own, so that boards with a fixed count
// keep their bytes.
int AreaEntryCount(const BoardParams& params, uint32_t area) {
  if (params.max_entries_per_area <= params.entries_per_area) return params.entries_per_area;
  BoardRandom random(params.seed * 40503u + area * 2246822519u);
  return static_cast<int>(random.Between(params.entries_per_area, params.max_entries_per_area));
}

}  // namespace

std::string MakeWordText(BoardRandom& random, size_t length, bool line_breaks,
                         size_t max_length) {
  std::string text;
  text.reserve(length + 16);
  size_t line_start = 0;
  // Drawn even without line breaks. A line breaks at the first word end at or beyond this length,
  // so lines can run longer than 70.
  size_t line_length = static_cast<size_t>(random.Between(30, 70));
  while (text.size() < length) {
    if (!text.empty()) {
      if (line_breaks && text.size() - line_start >= line_length) {
        text += "\r\n";
        line_start = text.size();
        line_length = static_cast<size_t>(random.Between(30, 70));
      } else {
        text += ' ';
      }
    }
    text += Pick(random, kWords);
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  // End on a whole word: the cut moves to the end of the word it falls in.
  while (length < text.size() && length < max_length && text[length] != ' ' &&
         text[length] != '\r')
    ++length;
  // The loop above filled at least `length` bytes, so this only cuts. For "File utility" and
  // length 7, a max_length of 0 gives "File ut" and one of 20 gives "File utility".
  text.resize(length);
  for (size_t i = text.size();
       i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\r' || text[i - 1] == '\n'); --i) {
    // Dots replace trailing blanks instead of trimming them, which keeps the length: "File "
    // becomes "File.".
    text[i - 1] = '.';
  }
  return text;
}

bool IsNewFileDate(const BoardParams& params, int32_t file_date) {
  const int days = std::max(params.new_days, 1);
  // Strictly later: a date equal to the cut-off is not new.
  return file_date > ComputeNewFilesCutoff(static_cast<int16_t>(days), params.today);
}

std::vector<EntrySpec> MakeAreaEntries(const BoardParams& params, uint32_t area) {
  // Every area has a stream of its own, so that an area's entries do not
  // depend on the areas before it.
  BoardRandom random(params.seed * 2654435761u + area);
  const DateWindows windows = MakeDateWindows(params);
  const int count = AreaEntryCount(params, area);
  std::vector<EntrySpec> entries;
  entries.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 1; i <= count; ++i) {
    if (random.Chance(params.comment_share)) {
      entries.push_back(MakeCommentEntry(random));
    } else {
      // The name takes the position in the area, so comment entries leave gaps in the numbering.
      entries.push_back(MakeFileEntry(random, params, windows, i));
    }
  }
  // Drawn after the others from the same stream, so that they keep their
  // bytes; listed, and dated within the new files.
  if (params.upload_area > 0 && static_cast<uint32_t>(params.upload_area) == area) {
    EntrySpec upload = MakeFileEntry(random, params, windows, count + 1);
    upload.attribute = 0;
    upload.file_date = Pack(windows.today, 0, 0, 0);
    upload.upload_date = upload.file_date;
    entries.push_back(std::move(upload));
  }
  return entries;
}

}  // namespace felm
