#include <string_view>

#include "driver/check_report.h"
#include "driver/check_steps.h"
#include "support/text.h"

namespace felm {
namespace {

// The keywords whose values stay from one section to the next (the others
// go back to their defaults at every section). OUTPUT_NEWFILES keeps its
// name but not the newfiles list itself, and COMPRESS_FILEBASE is turned
// off by the first compaction, so neither counts. The web copies and the
// site are each section's own.
constexpr std::string_view kCarriedKeywords[] = {
    "OUTPUT_ALLFILES", "ARCHIVER",      "ARCHIVE_METHOD", "FDB_AREA",
    "NEW_DAYS",        "DATEFORMAT",    "SHOW_SIZE",      "MISSING_TEXT",
    "INCLUDE_DOWNLOADCOUNTERS",         "INFO_BBSNAME",   "INFO_SYSOPNAME",
    "INFO_PHONENUMBER", "INFO_ADLINE1", "INFO_ADLINE2",   "INFO_ADLINE3",
};

// The keywords each section names for itself: a sysop who knew them to
// carry over is told that a later section does not write them.
constexpr std::string_view kOwnKeywords[] = {
    "HTML_ALLFILES", "HTML_NEWFILES", "FEED_NEWFILES", "HTML_SITE", "HTML_SITE_URL", "HTML_DOWNLOAD",
};

bool IsOwnKeyword(std::string_view keyword) {
  for (std::string_view own : kOwnKeywords) {
    if (own == keyword) return true;
  }
  return false;
}

bool NamesAnArea(const RunSection& section) {
  return section.fdb_area >= 1 && section.fdb_area <= 65535;
}

bool SetHere(const RunSection& section, std::string_view keyword) {
  for (const RunSection::KeywordLine& seen : section.keyword_lines) {
    if (seen.keyword == keyword) return true;
  }
  return false;
}

void ReportCarried(RunState& run) {
  CheckState& check = *run.check;
  bool first = true;
  for (std::string_view keyword : kCarriedKeywords) {
    auto origin = check.origins.find(keyword);
    if (origin == check.origins.end()) continue;
    std::string text = Trim(origin->second.line) + " (from section " +
                       NumberText(origin->second.section) + ")";
    if (SetHere(run.settings, keyword)) {
      // FDB_AREA 0 (or beyond 65535) sets no download area: the earlier
      // one stays.
      if (keyword != "FDB_AREA" || NamesAnArea(run.settings)) continue;
      text += ": FDB_AREA " + NumberText(run.settings.fdb_area) + " sets no download area";
    }
    if (first) check.report->Item("Carried over", text);
    else check.report->Detail(text);
    first = false;
  }
}

// The web copies and the site that earlier sections name and this one does
// not: "HTML_SITE /srv/www/bbs (section 1 only)".
void ReportNotCarried(RunState& run) {
  CheckState& check = *run.check;
  bool first = true;
  for (std::string_view keyword : kOwnKeywords) {
    auto origin = check.origins.find(keyword);
    if (origin == check.origins.end() || SetHere(run.settings, keyword)) continue;
    std::string text = Trim(origin->second.line) + " (section " +
                       NumberText(origin->second.section) + " only)";
    if (first) check.report->Item("Not carried over", text);
    else check.report->Detail(text);
    first = false;
  }
}

// A newfiles list with no NEW_DAYS so far has a cut-off of 0: every file
// of the listed areas is new.
void ReportNoNewDays(RunState& run) {
  if (!run.settings.want_new_files || run.check->origins.contains("NEW_DAYS")) return;
  if (SetHere(run.settings, "NEW_DAYS")) return;
  run.check->report->Item("New files", "every file counts as new: no NEW_DAYS in this or an "
                                       "earlier section");
}

}  // namespace

void CheckCarriedSettings(RunState& run) {
  if (!run.settings.section_has_keywords) return;
  ReportCarried(run);
  ReportNotCarried(run);
  ReportNoNewDays(run);
  for (const RunSection::KeywordLine& seen : run.settings.keyword_lines) {
    // The download area stays that of the last FDB_AREA that named one.
    if (seen.keyword == "FDB_AREA" && !NamesAnArea(run.settings)) continue;
    // A web copy turned off ("HTML_SITE " alone) writes nothing to tell of.
    if (IsOwnKeyword(seen.keyword) && Trim(seen.line).size() <= seen.keyword.size()) continue;
    run.check->origins[seen.keyword] = {run.section_number, seen.line};
  }
}

}  // namespace felm
