#ifndef FELM_WEB_SITE_HTML_H_
#define FELM_WEB_SITE_HTML_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "web/search_index.h"

namespace felm {

// The fixed parts of the web site's pages. Every page carries its own
// style sheet and loads nothing from elsewhere; on a narrow screen the
// tables turn into one block per entry.

// The top of a page up to the opening of <main>: `title` and `heading`
// are page text already (WebText), `board` too; `feed_links` are the
// page's FeedLinkElement lines.
// `created`, the run's date, shows beside the board's name; nullptr for a
// page that stays the same from run to run while its content does.
std::string SitePageTop(std::string_view board, std::string_view title, std::string_view heading,
                        const LocalDateTime* created, std::string_view feed_links);
// A <link> by which browsers and feed readers find a feed of the page:
// `href` a URL reference and `title` page text.
std::string FeedLinkElement(std::string_view href, std::string_view title);
std::string_view SitePageBottom();

// "2024-03-15T12:30:45": a local date and time as HTML and JSON take it.
std::string SiteDateTime(const LocalDateTime& at);

// The head row of an entry table; `counters` adds the downloads column.
std::string EntryTableOpening(bool counters, bool area_column);
std::string_view EntryTableClosing();

// The search page: the form, the result list and the script, which loads
// the index pieces from "s/" as the query needs them (script elements,
// which browsers also run from file://). `blocks` are the blocks of areas
// that have entries (SearchAreas::Blocks), `pieces` the pieces written.
std::string SearchPageBody(const std::vector<uint32_t>& blocks, const SearchPieceBlocks& pieces);

}  // namespace felm

#endif  // FELM_WEB_SITE_HTML_H_
