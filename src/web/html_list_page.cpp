#include "web/html_list_page.h"

#include <algorithm>

#include "support/text.h"

namespace felm {
namespace {

// The page goes to its file in blocks of about this size.
constexpr size_t kPageBlock = 256 * 1024;
constexpr std::string_view kNoAreas = "<p>No areas listed.</p>\n";
constexpr std::string_view kListOpening = "<ol>\n";
constexpr std::string_view kListClosing = "</ol>\n";

// The room the contents take with entries of `items` bytes in all.
size_t ContentsSize(size_t items) {
  if (items == 0) return kNoAreas.size();
  return kListOpening.size() + items + kListClosing.size();
}

}  // namespace

std::string ContentsItem(uint32_t area, std::string_view area_name) {
  std::string number = NumberText(area);
  return "<li><a href=\"#area-" + number + "\">" + number + " &#183; " + WebText(area_name) +
         "</a></li>\n";
}

std::string ContentsText(std::string_view items) {
  if (items.empty()) return std::string(kNoAreas);
  std::string text(kListOpening);
  text += items;
  text += kListClosing;
  return text;
}

HtmlListPage::HtmlListPage(FileSystem* files, IoStatus* io, std::string target,
                           std::string_view tag)
    : page_(files, io, std::move(target), tag) {}

void HtmlListPage::Create(const PageHeading& heading) {
  pending_.clear();
  contents_.clear();
  written_ = 0;
  contents_at_ = -1;
  page_.Create();
  pending_ = PageTop(heading);
  // Each block scrolls sideways on a narrow screen: it takes the keyboard's
  // focus, and a name for those who hear the page.
  StartBlock("<pre class=\"head\" tabindex=\"0\" role=\"region\" aria-label=\"List head\">");
}

void HtmlListPage::Append(std::string_view bytes) {
  text_.Append(bytes, &pending_);
  if (pending_.size() >= kPageBlock) WritePending();
}

void HtmlListPage::AreasToCome(const std::vector<AreaTitle>& areas) {
  size_t items = 0;
  for (const AreaTitle& area : areas) items += ContentsItem(area.number, area.name).size();
  // Whatever subset of them gets a block fits, and so does the line for
  // none.
  KeepContentsRoom(std::max(ContentsSize(items), kNoAreas.size()));
}

void HtmlListPage::KeepContentsRoom(size_t room) {
  if (contents_at_ >= 0) return;
  EndBlock();
  pending_ += ContentsOpening();
  contents_at_ = written_ + static_cast<int64_t>(pending_.size());
  contents_room_ = room;
  pending_.append(room, ' ');
  pending_ += ContentsClosing();
}

void HtmlListPage::AreaBlockStarts(uint32_t area, std::string_view area_name) {
  // A pass that named no areas beforehand still gets its contents, empty.
  KeepContentsRoom(kNoAreas.size());
  std::string item = ContentsItem(area, area_name);
  // An area the pass did not name would not fit into the room; its block
  // is still on the page.
  if (ContentsSize(contents_.size() + item.size()) <= contents_room_) contents_ += item;
  StartBlock("<pre class=\"area\" id=\"area-" + NumberText(area) +
             "\" tabindex=\"0\" role=\"region\" aria-label=\"Area " + NumberText(area) + "\">");
}

void HtmlListPage::AreaBlocksEnd() {
  KeepContentsRoom(kNoAreas.size());
  StartBlock("<pre class=\"foot\" tabindex=\"0\" role=\"region\" aria-label=\"List foot\">");
}

void HtmlListPage::StartBlock(std::string_view open_tag) {
  EndBlock();
  pending_ += open_tag;
  // A parser drops one line end right after <pre>; this one, so that a
  // block's own first empty line stays.
  pending_ += '\n';
  in_block_ = true;
}

void HtmlListPage::EndBlock() {
  if (!in_block_) return;
  text_.Finish(&pending_);
  pending_ += "</pre>\n";
  in_block_ = false;
}

void HtmlListPage::WritePending() {
  page_.WriteBytes(pending_);
  written_ += static_cast<int64_t>(pending_.size());
  pending_.clear();
}

int HtmlListPage::Publish() {
  KeepContentsRoom(kNoAreas.size());
  EndBlock();
  pending_ += PageBottom();
  WritePending();
  // The kept room ends in spaces where areas without a block would have
  // stood; spaces between elements change nothing on the page.
  std::string contents = ContentsText(contents_);
  contents.resize(contents_room_, ' ');
  page_.WriteAt(contents_at_, contents);
  return page_.Publish();
}

}  // namespace felm
