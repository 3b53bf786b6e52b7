/*
 * Turns a configuration line that matched no keyword into a hint by looking at its first word. The
 * word is put in upper case and compared with the keyword table by edit distance. The spelling as
 * written, the word's position and the character after it then choose the sentence. An empty
 * result means there is nothing to suggest.
 */
#include "config/keyword_hint.h"

#include <algorithm>
#include <vector>

#include "support/text.h"

namespace felm {
namespace {

constexpr std::string_view kKeywords[] = {
    "COMPRESS_FILEBASE", "ARCHIVER",         "ARCHIVE_METHOD",   "INCLUDE_DOWNLOADCOUNTERS",
    "OUTPUT_ALLFILES",   "OUTPUT_NEWFILES",  "NEW_DAYS",         "HEADER_ALLFILES",
    "FOOTER_ALLFILES",   "HEADER_NEWFILES",  "FOOTER_NEWFILES",  "MINIMUM_SECURITY",
    "MAXIMUM_SECURITY",  "FDB_AREA",         "INCLUDE_FAREAS",   "EXCLUDE_FAREAS",
    "INCLUDE_FGROUPS",   "EXCLUDE_FGROUPS",  "DATEFORMAT",       "INCLUDE_SITEINFO",
    "SORT_BY_GROUPS",    "SHOW_SIZE",        "MISSING_TEXT",     "INFO_BBSNAME",
    "INFO_SYSOPNAME",    "INFO_PHONENUMBER", "INFO_ADLINE1",     "INFO_ADLINE2",
    "INFO_ADLINE3",      "HTML_ALLFILES",    "HTML_NEWFILES",    "FEED_NEWFILES",
    "HTML_SITE",         "HTML_SITE_URL",    "HTML_DOWNLOAD",
};

// Edits (insert, delete, replace, swap of neighbours) between a and b.
size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours count as one edit, not two replacements: HTLM_SITE is 1 away from
      // HTML_SITE.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The keyword nearest to `word` (upper case), at most two edits away.
std::string_view NearestKeyword(const std::string& word) {
  constexpr size_t kMostEdits = 2;
  std::string_view best;
  // Starting at 3 lets the strict comparison below accept distances 0 to 2 only. On a tie the
  // earlier keyword stays: INFO_ADLINE4 gives INFO_ADLINE1.
  size_t best_distance = kMostEdits + 1;
  for (std::string_view keyword : kKeywords) {
    // Far longer or shorter words cannot be near; skip the table work.
    size_t gap = word.size() > keyword.size() ? word.size() - keyword.size()
                                              : keyword.size() - word.size();
    if (gap > kMostEdits) continue;
    size_t distance = EditDistance(word, keyword);
    if (distance < best_distance) {
      best = keyword;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace

std::string KeywordHint(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  size_t end = line.find_first_of(" \t", start);
  std::string_view word = line.substr(start, end == std::string_view::npos ? end : end - start);
  // A whole-line word beyond any keyword's length is no misspelt keyword.
  if (word.size() > 40) return "";
  // Must come before the keyword search, which finds nothing near three characters and would end
  // with no hint.
  if (Trim(std::string(line)) == "***") return "a section ends with a line of just ***";
  std::string upper = UpperCase(std::string(word));
  std::string_view keyword = NearestKeyword(upper);
  if (keyword.empty()) return "";
  const std::string name(keyword);
  // Compares the word as typed, so "archiver", at distance 0 once in upper case, still gets this
  // hint. Past here the keyword is exact and starts the line.
  if (word != keyword || start != 0) return "did you mean " + name + "?";
  if (end == std::string_view::npos) {
    if (keyword == "ARCHIVER") return "write 'ARCHIVER ' with a space to turn the archiver off";
    return name + " needs a space and its value";
  }
  // The word ended at a blank, so end is a valid index here.
  if (line[end] == '\t') return "write a space, not a tab, after " + name;
  return "";
}

}  // namespace felm
