#include "web/new_pages.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos_errors.h"
#include "support/grouped_digits.h"
#include "support/text.h"
#include "web/site_file.h"
#include "web/site_html.h"

namespace felm {
namespace {

// A DOS date and time orders as its unsigned value: the date in the high
// half, from the year on down.
uint32_t Order(DosDateTime date) { return static_cast<uint32_t>(date); }
uint32_t Day(DosDateTime date) { return Order(date) >> 16; }

// "2026-12-13" and "13 December 2026", for a <time> element: the year
// whole, which a day heading needs.
std::string DayElement(DosDateTime date) {
  static constexpr const char* kMonths[12] = {"January", "February", "March",     "April",
                                              "May",     "June",     "July",      "August",
                                              "September", "October", "November", "December"};
  LocalDateTime local = LocalFromDosDateTime(date);
  std::string iso = SiteDateTime(local).substr(0, 10);
  int month = std::clamp(local.month, 1, 12);
  return "<time datetime=\"" + iso + "\">" + NumberText(local.day) + " " + kMonths[month - 1] +
         " " + NumberText(local.year) + "</time>";
}

std::string PeriodText(const NewPagesHeading& heading, size_t files) {
  std::string text = "<p>";
  if (heading.cutoff != 0) {
    // The cutoff is the first moment that does not count: its day's start.
    text += "Files dated from " + DayElement(heading.cutoff) + " on, newest first: ";
  } else if (heading.all_new) {
    text += "Every file of the listing, newest first: ";
  } else {
    text += "No period for new files is set (NEW_DAYS): ";
  }
  text += GroupDigits(NumberText(static_cast<int64_t>(files)));
  text += files == 1 ? " file. " : " files. ";
  text += "<a href=\"feed.xml\">The feed of these files</a> (Atom) tells a feed reader of each "
          "new one.</p>\n";
  return text;
}

std::string PageLinks(size_t page, size_t pages) {
  if (pages <= 1) return "";
  std::string text = "<nav aria-label=\"Pages\"><p>";
  if (page > 0)
    text += "<a rel=\"prev\" href=\"" + NewFilesPageName(page - 1) + "\">Newer files</a> \xC2\xB7 ";
  text += "Page " + NumberText(static_cast<int64_t>(page + 1)) + " of " +
          NumberText(static_cast<int64_t>(pages));
  if (page + 1 < pages)
    text += " \xC2\xB7 <a rel=\"next\" href=\"" + NewFilesPageName(page + 1) + "\">Older files</a>";
  text += "</p></nav>\n";
  return text;
}

}  // namespace

std::string NewFilesPageName(size_t page) {
  return page == 0 ? "new.html" : "new-" + NumberText(static_cast<int64_t>(page + 1)) + ".html";
}

int WriteNewFilesPages(DirectoryHandle* directory, const NewPagesHeading& heading,
                       NewFileRows* rows) {
  int failure = rows->Sort();
  const size_t count = rows->size();
  size_t pages = std::max<size_t>(1, (count + kNewFilesPerPage - 1) / kNewFilesPerPage);
  std::string row;
  DosDateTime last_date = 0;
  for (size_t page = 0; page < pages; ++page) {
    std::string title = heading.board + ": new files";
    if (pages > 1) title += ", page " + NumberText(static_cast<int64_t>(page + 1));
    SiteFile file;
    file.Create(directory, NewFilesPageName(page));
    // No date of the run: the pages change only with the new files and
    // their period, and are kept from the last run while those stay.
    file.Write(SitePageTop(heading.board, title, "New files", nullptr, heading.feed_links));
    file.Write(PeriodText(heading, count));
    std::string links = PageLinks(page, pages);
    file.Write(links);
    size_t first = page * kNewFilesPerPage;
    size_t end = std::min(count, first + kNewFilesPerPage);
    if (first == end) file.Write("<p>No new files.</p>\n");
    for (size_t i = first; i < end && failure == 0; ++i) {
      DosDateTime date = 0;
      if (!rows->Next(&date, &row)) {
        failure = rows->Finish();
        if (failure == 0) failure = dos::kGeneralFailure;  // fewer rows than counted
        break;
      }
      if (i == first || Day(date) != Day(last_date)) {
        if (i != first) file.Write(EntryTableClosing());
        file.Write("<h2>" + DayElement(date) + "</h2>\n");
        file.Write(EntryTableOpening(heading.counters, true));
      }
      last_date = date;
      file.Write(row);
    }
    if (first != end) file.Write(EntryTableClosing());
    file.Write(links);
    file.Write(SitePageBottom());
    int code = file.Close();
    if (failure == 0) failure = code;
  }
  int code = rows->Finish();
  return failure != 0 ? failure : code;
}

}  // namespace felm
