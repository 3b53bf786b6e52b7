/*
 * Completes a web site once its lanes have worked through the listing and puts it in place of the
 * old one. Publish drives it: it ends the lanes, gathers their failures, writes the pages that
 * need totals or names of the whole listing from areas_, then the manifest, and last exchanges the
 * hidden work directory with the target. The steps pass their result codes to Keep, and failure_
 * decides whether the manifest and the switch still happen. A failed or refused run goes through
 * Discard, which leaves the target as it was.
 */
#include <algorithm>

#include "lists/boxes.h"
#include "platform/dos_errors.h"
#include "support/grouped_digits.h"
#include "support/text.h"
#include "web/json_text.h"
#include "web/site_address.h"
#include "web/site_html.h"
#include "web/site_json.h"
#include "web/web_site.h"
#include "web/web_text.h"

// The parts of the site that need the whole pass (the index, the search
// page, the area names of the search), and the switch into place.
namespace felm {
namespace {

// Only the file and byte counts have their digits grouped; the area number stays plain because it
// also forms the link, so area 1200 leads to area-1200.html.
std::string AreaRow(uint32_t number, std::string_view name, int64_t files, int64_t bytes) {
  std::string n = NumberText(number);
  return "<tr><td class=\"f\">" + n + "</td><td><a href=\"area-" + n + ".html\">" + WebText(name) +
         "</a></td><td class=\"f\">" + GroupDigits(NumberText(files)) + "</td><td class=\"f\">" +
         GroupDigits(NumberText(bytes)) + "</td></tr>\n";
}

// Leaves the table and its body open for AreaRow's rows, whose four cells must keep this column
// order; WriteIndexPage closes them with EntryTableClosing.
std::string_view AreaTableOpening() {
  return "<table>\n<thead><tr><th scope=\"col\" class=\"s\">Area</th><th scope=\"col\">Name</th>"
         "<th scope=\"col\" class=\"s\">Files</th><th scope=\"col\" class=\"s\">Bytes</th></tr>"
         "</thead>\n<tbody>\n";
}

}  // namespace

// Returns the reason the target may not be replaced, or "" when it may. Publish asks just before
// the switch, since the target can change while the site is being made.
std::string WebSite::TargetProblem(FileSystem& files, const std::string& target) {
  // The switch exchanges names: it would take the link away, not the
  // directory it leads to. A link is refused at once, before the site is
  // made, and named with the directory to name instead. The name is looked
  // at as the switch takes it, without a trailing separator (which would
  // look through the link).
  std::string name = target;
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  FileStamp stamp;
  if (files.Stamp(name, &stamp) == 0 && stamp.link) {
    FileIdentity identity;
    files.Identify(target, &identity);
    return "it is a symbolic link to " + identity.canonical_path +
           "; HTML_SITE must name the directory itself";
  }
  // As sshd refuses a key file in such a directory: any of its users could
  // swap a link in for the hidden directory, and have root write elsewhere.
  if (files.RootInOpenDirectory(target))
    return "users other than its owner may write the directory that holds it, "
           "so a run as root does not write there";
  unsigned char attributes = 0;
  int code = files.GetAttributes(target, &attributes);
  // A missing target is fine, as there is nothing to replace, but its parent must exist to take
  // the new name.
  if (code == dos::kFileNotFound) return "";
  if (code == dos::kPathNotFound) return "the directory that should hold it does not exist";
  if (code != 0) return "it cannot be examined";
  if ((attributes & dos::kAttrDirectory) == 0) return "it is not a directory";
  std::vector<std::string> entries;
  if (files.ListDirectory(target, &entries) != 0) return "its files cannot be listed";
  // An empty directory has nothing to lose, so it needs no marker; in any other, one entry named
  // exactly kMarker is enough, whatever lies beside it.
  if (entries.empty()) return "";
  for (const std::string& entry : entries)
    if (entry == kMarker) return "";
  return "it holds files of another kind than a site of this program (no " + std::string(kMarker) +
         "), so it is not replaced";
}

void WebSite::WriteIndexPage() {
  std::string board = board_.empty() ? "Files" : board_;
  std::string page = SitePageTop(board, board + ": file areas", "File areas", &heading_.created,
                                 PageFeedLinks(nullptr));
  page +=
      "<p><a href=\"new.html\">New files</a> \xC2\xB7 <a href=\"search.html\">Search</a> "
      "\xC2\xB7 <a href=\"feed.xml\">Feed of new files</a> \xC2\xB7 <a href=\"files.json\">"
      "The listing as JSON</a></p>\n";
  SiteFile file;
  file.Create(top_.get(), "index.html");
  file.Write(page);
  int64_t files = 0;
  int64_t bytes = 0;
  bool open = false;
  uint32_t group = 0;
  for (const AreaSummary& area : areas_) {
    // Testing `open` as well gives the first area its heading even when its group is 0, the
    // starting value of `group`. Groups 0, 0, 2 give heading 0 with two rows, then a closed table,
    // heading 2 and a new table. Areas are not sorted here, so a group that comes back later gets
    // a second heading.
    if (heading_.by_groups && (!open || area.group != group)) {
      if (open) file.Write(EntryTableClosing());
      open = false;
      group = area.group;
      file.Write("<h2>Group " + NumberText(group) + "</h2>\n");
    }
    if (!open) file.Write(AreaTableOpening());
    open = true;
    file.Write(AreaRow(area.number, area.name, area.files, area.bytes));
    files += area.files;
    bytes += area.bytes;
  }
  // With no areas no table was ever opened, so there is none to close.
  if (open) file.Write(EntryTableClosing());
  if (areas_.empty()) file.Write("<p>No areas listed.</p>\n");
  file.Write("<p>" + GroupDigits(NumberText(files)) + (files == 1 ? " file, " : " files, ") +
             GroupDigits(NumberText(bytes)) + " bytes in " + NumberText(areas_.size()) +
             (areas_.size() == 1 ? " area</p>\n" : " areas</p>\n"));
  file.Write(SitePageBottom());
  Keep(file.Close());
}

// Needs the block counts WritePieces fills in, so it can run only after the search pieces are
// written.
void WebSite::WriteSearchPage(const std::vector<uint32_t>& blocks,
                              const SearchPieceBlocks& pieces) {
  std::string board = board_.empty() ? "Files" : board_;
  std::string page = SitePageTop(board, board + ": search", "Search the files", nullptr,
                                 PageFeedLinks(nullptr));
  page += SearchPageBody(blocks, pieces);
  page += SitePageBottom();
  Keep(WriteSmallFile(top_.get(), "search.html", page));
}

// [[number, "name"], ...] in the order of the listing, which the search
// gives its results in.
void WebSite::WriteAreaNames() {
  // The file is a script that calls felmAreas with the array. Areas 3 "Games" and 7 "Tools" give
  // felmAreas([[3,"Games"],[7,"Tools"]]);
  std::string text = "felmAreas([";
  for (size_t i = 0; i < areas_.size(); ++i) {
    if (i > 0) text += ",";
    text += '[';
    text += NumberText(areas_[i].number);
    text += ",\"";
    AppendJsonText(areas_[i].name, &text);
    text += "\"]";
  }
  text += "]);\n";
  Keep(WriteSmallFile(pieces_.get(), "areas.js", text));
}

void WebSite::WriteFilesJson() {
  SiteFile file;
  file.Create(top_.get(), "files.json");
  file.Write(FilesJsonHead(heading_.board_name, heading_.created, heading_.utc_offset_minutes));
  std::string address = SiteAddressUrl(heading_.site_url);
  FileDateOffsets dates(heading_.clock);
  // One buffer serves all areas and is written out after each, so the whole listing is never held
  // as one text.
  std::string text;
  int64_t files = 0;
  int64_t bytes = 0;
  for (const AreaSummary& area : areas_) {
    JsonAreaSummary summary;
    summary.number = area.number;
    summary.group = area.board_group;
    summary.name = area.name;
    summary.files = area.files;
    summary.new_files = area.new_files;
    summary.bytes = area.bytes;
    summary.newest = area.newest;
    text.clear();
    // The first area is told by its address, which works only while the loop goes over areas_ by
    // reference.
    AppendFilesJsonArea(summary, &area == &areas_.front(), address, &dates, &text);
    file.Write(text);
    files += area.files;
    bytes += area.bytes;
  }
  file.Write(SiteJsonTail(files, bytes));
  Keep(file.Close());
}

// Returns 0 or a failure code. A refused target also returns 0, with the reason in `*refused`, so
// a caller must look at both to know whether the site was published.
int WebSite::Publish(std::string* refused) {
  refused->clear();
  // Waits for the lanes' threads to end; only then can the lane states below be read and changed
  // here without a lock.
  lanes_->Finish();
  if (!created_) return failure_ != 0 ? failure_ : dos::kGeneralFailure;
  for (std::unique_ptr<LaneState>& lane : lane_states_) {
    if (lane->kind == LaneKind::kSearch && lane->part == 0) FlushEntryTable(*lane);
  }
  for (const std::unique_ptr<LaneState>& lane : lane_states_) Keep(lane->failure);
  NewPagesHeading new_pages;
  new_pages.board = board_.empty() ? "Files" : board_;
  new_pages.cutoff = heading_.new_files_cutoff;
  new_pages.all_new = heading_.newfiles_list && heading_.new_files_cutoff == 0;
  new_pages.counters = heading_.counters;
  new_pages.feed_links = PageFeedLinks(nullptr);
  for (std::unique_ptr<LaneState>& lane : lane_states_) {
    if (lane->kind == LaneKind::kNewFiles)
      Keep(WriteNewFilesPages(top_.get(), new_pages, &*lane->new_rows));
  }
  feed_.Write(AtomFeedText::Tail());
  Keep(feed_.Close());
  WriteFilesJson();
  SearchAreas search_areas = SearchAreasOfListing();
  WriteAreaNames();
  WriteIndexPage();
  std::vector<SearchIndex*> index_parts;
  for (std::unique_ptr<LaneState>& lane : lane_states_) {
    if (!lane->index) continue;
    // Each part has to end its pass before WritePieces brings the parts together.
    Keep(lane->index->EndPass());
    index_parts.push_back(&*lane->index);
  }
  // The search page names the pieces there are.
  SearchPieceBlocks pieces;
  Keep(SearchIndex::WritePieces(index_parts, search_areas, threads_, &pieces));
  WriteSearchPage(search_areas.Blocks(), pieces);
  spills_.reset();
  // Goes before the manifest and the switch, so the published site does not carry the working
  // files.
  Keep(top_->RemoveTree(".work"));
  // Last: a tree with its manifest is whole.
  if (failure_ == 0) Keep(keep_.WriteManifest(work_top_.get()));
  if (failure_ == 0) {
    *refused = TargetProblem(*files_, target_);
    if (refused->empty()) {
      // Left until the target is accepted, so a refused site is never opened to readers.
      Keep(top_->OpenToReaders());
      if (failure_ == 0) Keep(files_->ExchangeDirectory(work_, target_));
    }
  }
  if (failure_ != 0 || !refused->empty()) {
    Discard();
    return failure_;
  }
  published_ = true;
  CloseDirectories();
  // The hidden name now holds the old site, if there was one.
  unsigned char attributes = 0;
  // The new site is already in place, so failing to remove the old one does not fail the run; its
  // name is kept in leftover_ instead.
  if (files_->GetAttributes(work_, &attributes) == 0 && files_->RemoveTree(work_) != 0)
    leftover_ = work_;
  return 0;
}

void WebSite::Discard() {
  // The lanes write to the files closed below, so their threads must end first.
  lanes_->Stop();
  for (std::unique_ptr<LaneState>& lane : lane_states_) {
    lane->file.Close();
    lane->feed.Close();
    lane->json.Close();
    lane->feed_spill.Close();
  }
  feed_.Close();
  if (!created_) return;
  // Makes a second Discard stop after the closes, and a later Publish return a failure.
  created_ = false;
  // Taken out first because CloseDirectories resets work_top_, and this handle is still needed to
  // remove the tree.
  std::unique_ptr<DirectoryHandle> top = std::move(work_top_);
  CloseDirectories();
  if (top) top->RemoveWhole();
}

// Used after a switch and by Discard, in both cases once the lanes have ended, since it also takes
// away the lanes' own directories.
void WebSite::CloseDirectories() {
  spills_.reset();
  entries_.reset();
  pieces_.reset();
  for (std::unique_ptr<LaneState>& lane : lane_states_) lane->directory.reset();
  top_.reset();
  work_top_.reset();
}

}  // namespace felm
