#ifndef FELM_LISTS_HTML_LIST_PAGE_H_
#define FELM_LISTS_HTML_LIST_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_copy.h"
#include "lists/list_file.h"
#include "lists/web_text.h"
#include "platform/clock.h"

namespace felm {

// What the top of a page says: the board, which list, and when.
struct PageHeading {
  std::string board_name;  // CP437, as CONFIG.RA holds it
  std::string list_title;  // "All files" or "New files"
  LocalDateTime created;
};

// A list as a UTF-8 HTML page: a heading, a table of contents with a link
// to every area, and the list's text in <pre> blocks, one for the list's
// head, one per area block and one for the grand totals and what follows.
// Nothing is loaded from elsewhere: the style sheet is in the page.
//
// The table of contents comes first but is known only at the end, so the
// blocks go into a body file beside the page while the list is written;
// Publish writes the page from the heading, the contents and that body, and
// renames it into place as a list is (ListFile): a run that stops or fails
// leaves the previous page.
class HtmlListPage : public ListCopy {
 public:
  // `suffix` tells the temporary files of the run's pages apart.
  HtmlListPage(FileSystem* files, IoStatus* io, std::string target, std::string_view suffix);

  // Creates the body file and opens the block of the list's head.
  void Create(const PageHeading& heading);
  void Append(std::string_view bytes) override;
  void AreaBlockStarts(uint32_t area, std::string_view area_name) override;
  void AreaBlocksEnd() override;

  // Writes and publishes the page. Returns 0 or the first failure's code
  // (the previous page then stays).
  int Publish();
  // Removes the temporary files. Safe to call more than once.
  void Discard();

  const std::string& target() const { return page_.target(); }

 private:
  void StartBlock(std::string_view open_tag);
  void EndBlock();
  void WritePending();

  ListFile body_;
  ListFile page_;
  PageHeading heading_;
  WebTextStream text_;
  std::string pending_;   // converted body text not yet in the body file
  std::string contents_;  // the items of the table of contents
  bool in_block_ = false;
};

// The page around the body: everything before the first block, and the end.
std::string PageTop(const PageHeading& heading, std::string_view contents_items);
std::string_view PageBottom();

}  // namespace felm

#endif  // FELM_LISTS_HTML_LIST_PAGE_H_
