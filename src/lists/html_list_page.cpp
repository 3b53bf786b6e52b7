/*
 * Turns a list's bytes into page text as they come, gathering it in pending_ and spilling it to a
 * body file block by block, while the contents items collect in memory. Create comes first, then
 * Append and the area calls in list order, and at the end Publish or Discard. Publish puts top,
 * body and bottom together in the page file.
 */
#include "lists/html_list_page.h"

#include "support/text.h"

namespace felm {
namespace {

// The body goes to its file in blocks of about this size.
constexpr size_t kBodyBlock = 256 * 1024;

// Body and page are made for the same target, so the extra letter keeps their names apart: ".HA"
// gives ".HAB".
std::string BodySuffix(std::string_view suffix) { return std::string(suffix) + "B"; }

}  // namespace

HtmlListPage::HtmlListPage(FileSystem* files, IoStatus* io, std::string target,
                           std::string_view suffix)
    : body_(files, io, target, BodySuffix(suffix)), page_(files, io, target, suffix) {}

void HtmlListPage::Create(const PageHeading& heading) {
  heading_ = heading;
  contents_.clear();
  pending_.clear();
  body_.Create();
  StartBlock("<pre class=\"head\">");
}

void HtmlListPage::Append(std::string_view bytes) {
  text_.Append(bytes, &pending_);
  if (pending_.size() >= kBodyBlock) WritePending();
}

void HtmlListPage::AreaBlockStarts(uint32_t area, std::string_view area_name) {
  std::string number = NumberText(area);
  std::string name = WebText(area_name);
  contents_ += "<li><a href=\"#area-" + number + "\">" + number + " &#183; " + name + "</a></li>\n";
  StartBlock("<pre class=\"area\" id=\"area-" + number + "\">");
}

void HtmlListPage::AreaBlocksEnd() { StartBlock("<pre class=\"foot\">"); }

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
  // Whatever Finish still adds belongs to this block, so it comes before the closing tag.
  text_.Finish(&pending_);
  pending_ += "</pre>\n";
  in_block_ = false;
}

void HtmlListPage::WritePending() {
  body_.WriteBytes(pending_);
  pending_.clear();
}

int HtmlListPage::Publish() {
  EndBlock();
  WritePending();
  page_.Create();
  page_.WriteBytes(PageTop(heading_, contents_));
  body_.ReadBack([this](std::string_view block) { page_.WriteBytes(block); });
  page_.WriteBytes(PageBottom());
  // Asked only after the read back, so the whole use of the body is over; a failure there drops
  // the page instead of renaming it.
  int body_failure = body_.failure();
  body_.Discard();
  if (body_failure != 0) {
    page_.Discard();
    return body_failure;
  }
  return page_.Publish();
}

void HtmlListPage::Discard() {
  body_.Discard();
  page_.Discard();
}

}  // namespace felm
