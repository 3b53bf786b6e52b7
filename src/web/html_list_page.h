#ifndef FELM_WEB_HTML_LIST_PAGE_H_
#define FELM_WEB_HTML_LIST_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_copy.h"
#include "lists/list_file.h"
#include "platform/clock.h"
#include "web/web_text.h"

namespace felm {

// What the top of a page says: the board, which list, and when.
struct PageHeading {
  std::string board_name;  // CP437: the name the page shows
  std::string list_title;  // "All files" or "New files"
  LocalDateTime created;
  // A feed of the page's files, a URL reference, or "": named in the head
  // for browsers and feed readers.
  std::string feed_link;
};

// A list as a UTF-8 HTML page: a heading, the list's head in a <pre>
// block, a table of contents with a link to every area, one <pre> block
// per area block and one for the grand totals and what follows. Nothing is
// loaded from elsewhere: the style sheet is in the page.
//
// The page is written in the list's one pass. The contents are known only
// at the end, so when the pass names the areas that may come, the page
// keeps exactly the room their entries would take and fills it in when the
// list is done (spaces stand for the areas that got no block). The page is
// written beside its name and renamed into place as a list is (ListFile):
// a run that stops or fails leaves the previous page.
class HtmlListPage : public ListCopy {
 public:
  // `tag` tells the temporary files of the run's pages apart.
  HtmlListPage(FileSystem* files, IoStatus* io, std::string target, std::string_view tag);

  // Creates the page and writes its top and the opening of the list's head.
  void Create(const PageHeading& heading);
  void Append(std::string_view bytes) override;
  void AreasToCome(const std::vector<AreaTitle>& areas) override;
  void AreaBlockStarts(uint32_t area, std::string_view area_name) override;
  void AreaBlocksEnd() override;

  // Finishes and publishes the page. Returns 0 or the first failure's code
  // (the previous page then stays).
  int Publish();
  // Removes the temporary file. Safe to call more than once.
  void Discard() { page_.Discard(); }

  const std::string& target() const { return page_.target(); }

 private:
  void StartBlock(std::string_view open_tag);
  void EndBlock();
  void KeepContentsRoom(size_t room);
  void WritePending();

  ListFile page_;
  WebTextStream text_;
  std::string pending_;       // page text not yet handed to the file
  int64_t written_ = 0;       // bytes handed to the file
  int64_t contents_at_ = -1;  // where the room for the contents starts
  size_t contents_room_ = 0;
  std::string contents_;  // the entries of the areas that got a block
  bool in_block_ = false;
};

// One entry of the table of contents.
std::string ContentsItem(uint32_t area, std::string_view area_name);
// The contents as they stand in the kept room: the entries in a list, or a
// line saying that no area is listed.
std::string ContentsText(std::string_view items);

// The fixed parts of the page: everything before the first block, the
// opening and the end of the contents, and the end of the page.
std::string PageTop(const PageHeading& heading);
std::string_view ContentsOpening();
std::string_view ContentsClosing();
std::string_view PageBottom();

}  // namespace felm

#endif  // FELM_WEB_HTML_LIST_PAGE_H_
