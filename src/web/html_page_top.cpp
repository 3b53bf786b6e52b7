#include "felm_version.h"
#include "support/dates.h"
#include "web/html_list_page.h"
#include "web/web_ids.h"
#include "web/web_text.h"

// The fixed parts of a list page. The colours are those of the PC text
// screen (light grey on black, yellow links), so the page looks like the
// list in a DOS viewer; the font stack names monospaced fonts that hold the
// box-drawing and shading characters.
namespace felm {
namespace {

constexpr std::string_view kStyle =
    "body{margin:0;padding:1em 1.5em;background:#000;color:#aaa;"
    "font:16px/1.2 \"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace}\n"
    "h1{margin:0;color:#fff;font-size:1.5em}\n"
    "header p{margin:.2em 0 0;color:#5f5}\n"
    "h2{margin:1em 0 .4em;color:#5ff;font-size:1.1em}\n"
    "a{color:#ff5}\n"
    "nav ol{margin:0 0 1em;padding:0;list-style:none;columns:20em auto}\n"
    "nav li{padding:.1em 0}\n"
    "pre{margin:0;font:inherit;line-height:1.15;white-space:pre;overflow-x:auto}\n"
    "pre:target{background:#00a}\n";

std::string CreatedText(const LocalDateTime& at) {
  return NamedMonthDateText(at.year, at.month, at.day) + " at " + ClockTimeText(at);
}

// "2024-03-15T12:30:45": a local time without an offset, as HTML allows.
std::string LocalMachineTime(const LocalDateTime& at) {
  std::string text = Rfc3339Text(at, 0);
  return text.substr(0, text.size() - 6);
}

std::string PageTitle(const PageHeading& heading) {
  std::string date = LocalMachineTime(heading.created).substr(0, 10);
  std::string board = WebText(heading.board_name);
  if (board.empty()) return heading.list_title + ", " + date;
  return board + ": " + heading.list_title + ", " + date;
}

}  // namespace

std::string PageTop(const PageHeading& heading) {
  std::string board = WebText(heading.board_name);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n"
      "<meta name=\"generator\" content=\"Tessarine " +
      std::string(kFelmVersionText) + "\" />\n<title>" + PageTitle(heading) + "</title>\n";
  if (!heading.feed_link.empty()) {
    page += "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"" + heading.feed_link +
            "\" title=\"" + (board.empty() ? "New files" : board + ": new files") + "\" />\n";
  }
  page += "<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<header>\n<h1>";
  page += board.empty() ? heading.list_title : board;
  page += "</h1>\n<p>" + heading.list_title + ", created <time datetime=\"" +
          LocalMachineTime(heading.created) + "\">" + CreatedText(heading.created) +
          "</time></p>\n</header>\n<main>\n";
  return page;
}

std::string_view ContentsOpening() { return "<nav aria-label=\"Areas\">\n<h2>Areas</h2>\n"; }
std::string_view ContentsClosing() { return "\n</nav>\n"; }

std::string_view PageBottom() { return "</main>\n</body>\n</html>\n"; }

}  // namespace felm
