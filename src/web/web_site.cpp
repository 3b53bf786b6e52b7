#include "web/web_site.h"

#include <algorithm>

#include "lists/boxes.h"
#include "lists/file_entry.h"
#include "platform/dos_errors.h"
#include "radata/layout.h"
#include "support/dates.h"
#include "support/grouped_digits.h"
#include "support/text.h"
#include "web/json_text.h"
#include "web/site_address.h"
#include "web/site_html.h"
#include "web/site_json.h"
#include "web/web_ids.h"
#include "web/web_text.h"

// The parts of the site that follow the pass area by area: the area pages,
// feeds and JSON files, the new files and the entry tables of the search.
namespace felm {
namespace {

// From a budget of this many threads on, three lanes write the area pages
// and three the index.
constexpr int kCoresForThreePageLanes = 8;
constexpr int kCoresForThreeSearchLanes = 8;
// What the index holds in memory before it spills, all its parts together.
constexpr size_t kSearchMemory = 6 * 1024 * 1024;

}  // namespace

std::string SearchResultLine(std::string_view used) {
  std::string kept;
  used = WithoutEofMarks(used, &kept);
  // A plain loop: find_first_of asks memchr once for every byte.
  size_t end = 0;
  while (end < used.size() && used[end] != '\r' && used[end] != '\n') ++end;
  std::string_view line = used.substr(0, end);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.size() <= kSearchLineLength) return std::string(line);
  // Cut at a space where there is one in the second half; "..." marks
  // the cut.
  std::string_view cut = line.substr(0, kSearchLineLength - 3);
  size_t space = cut.rfind(' ');
  if (space != std::string_view::npos && space >= kSearchLineLength / 2) cut = cut.substr(0, space);
  while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
  return std::string(cut) + "...";
}

WebSite::WebSite(FileSystem* files, std::string target, std::string_view tag,
                 const ThreadBudget& threads, size_t batch_bytes)
    : files_(files), target_(std::move(target)), tag_(tag), threads_(threads) {
  while (target_.size() > 1 && (target_.back() == '/' || target_.back() == '\\'))
    target_.pop_back();
  size_t slash = target_.find_last_of("/\\");
  std::string parent = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  work_prefix_ = parent + "." + base + ".";
  work_ = work_prefix_ + tag_ + ".tmp";

  // The area pages and feeds are the largest share after the index, a
  // file or two per area; with threads to spare several lanes write them,
  // each every few areas.
  // The index looks up every word of every entry: the largest share of all.
  int cores = threads.threads();
  int page_lanes = cores >= kCoresForThreePageLanes ? 3 : cores >= 4 ? 2 : 1;
  int search_lanes = cores >= kCoresForThreeSearchLanes ? 3 : cores >= 4 ? 2 : 1;
  for (int part = 0; part < page_lanes; ++part)
    lane_states_.push_back(std::make_unique<LaneState>(LaneKind::kPages, part, page_lanes));
  lane_states_.push_back(std::make_unique<LaneState>(LaneKind::kNewFiles, 0, 1));
  for (int part = 0; part < search_lanes; ++part)
    lane_states_.push_back(std::make_unique<LaneState>(LaneKind::kSearch, part, search_lanes));
  int lanes = static_cast<int>(lane_states_.size());
  lane_threads_ = threads.SiteThreads(lanes);
  // The heavy lanes first, each on a thread of its own as far as the
  // threads go: the search, the pages, then the light one, which shares a
  // thread where there are fewer threads than lanes.
  std::vector<int> thread_of_lane;
  if (lane_threads_ > 0) {
    std::vector<int> heavy_first;
    for (int lane = page_lanes + 1; lane < lanes; ++lane) heavy_first.push_back(lane);
    for (int lane = 0; lane < page_lanes + 1; ++lane) heavy_first.push_back(lane);
    thread_of_lane.resize(heavy_first.size());
    for (size_t i = 0; i < heavy_first.size(); ++i)
      thread_of_lane[static_cast<size_t>(heavy_first[i])] = static_cast<int>(i) % lane_threads_;
  }
  lanes_ = std::make_unique<SiteLanes>(
      lanes, std::move(thread_of_lane), batch_bytes,
      [this](int lane, const SiteBatch& batch) { LaneWork(lane, batch); }, threads.starter());
}

WebSite::~WebSite() {
  lanes_->Stop();
  if (!published_) Discard();
}

int WebSite::Create(const SiteHeading& heading) {
  heading_ = heading;
  area_calls_ = SiteAreaCalls(heading.newfiles_list, heading.new_files_cutoff);
  board_ = WebText(heading.board_name);
  address_ = SiteAddressPrefix(heading.site_url);
  keep_.OpenOld(files_, target_, kMarker);
  settings_sum_ = AreaSettingsSum();
  int code = MakeWorkDirectory();
  if (code != 0) return failure_ = code;
  created_ = true;
  top_ = keep_.Comparing(work_top_.get());
  for (std::unique_ptr<LaneState>& lane : lane_states_) {
    if (lane->kind == LaneKind::kPages)
      lane->directory = keep_.Recording(work_top_.get(), &lane->area_files);
  }
  Keep(WriteSmallFile(top_.get(), kMarker, kMarkerText));
  Keep(top_->MakeDirectory("s", &pieces_));
  if (pieces_) Keep(pieces_->MakeDirectory("e", &entries_));
  Keep(top_->MakeDirectory(".work", &spills_));
  if (failure_ != 0) return failure_;
  for (std::unique_ptr<LaneState>& lane : lane_states_) {
    if (lane->kind == LaneKind::kNewFiles) lane->new_rows.emplace(spills_.get(), "new-rows");
    lane->dates.SetClock(heading.clock);
    if (lane->kind != LaneKind::kSearch) continue;
    lane->index.emplace(spills_.get(), pieces_.get(),
                        kSearchMemory / static_cast<size_t>(lane->parts), lane->part);
  }

  feed_.Create(top_.get(), "feed.xml");
  feed_.Write(feed_text_.Head(MakeFeedHeading("feed.xml", "new.html", "")));
  return failure_;
}

FeedHeading WebSite::MakeFeedHeading(std::string_view feed, std::string_view page,
                                     std::string_view subject) const {
  FeedHeading heading;
  heading.board_name = heading_.board_name;
  heading.sysop_name = heading_.sysop_name;
  heading.id_board_name = heading_.id_board_name;
  // The id stays the same from run to run: the site and the feed's name.
  heading.feed_name = target_ + "/" + std::string(feed);
  heading.subject = std::string(subject);
  // A reader resolves relative links against the feed's own address; only
  // with the site's address can the feed name itself.
  heading.page_link = address_ + std::string(page);
  if (!address_.empty()) heading.self_link = address_ + std::string(feed);
  heading.updated = heading_.created;
  heading.utc_offset_minutes = heading_.utc_offset_minutes;
  heading.clock = heading_.clock;
  heading.date_format = heading_.date_format;
  heading.missing_text = heading_.missing_text;
  return heading;
}

std::string WebSite::PageFeedLinks(const LaneArea* area) const {
  std::string board = board_.empty() ? "New files" : board_ + ": new files";
  std::string links;
  if (area != nullptr) {
    links =
        FeedLinkElement("area-" + area->number_text + ".xml",
                        board + " in " + area->number_text + " \xC2\xB7 " + WebText(area->name));
  }
  return links + FeedLinkElement("feed.xml", board);
}

void WebSite::AreasToCome(const std::vector<ListedArea>& areas) {
  groups_.clear();
  groups_.reserve(areas.size());
  // Only the numbers and groups are kept; names come with each area.
  for (const ListedArea& area : areas)
    groups_.push_back(ListedArea{area.number, area.group, std::string(), area.board_group});
  next_group_ = 0;
}

// The calling thread's part: what follows from the order of the calls (the
// areas, the places of the entries, which are new), into the batch.
void WebSite::AreaStarts(uint32_t area, std::string_view area_name) {
  SiteBatch& batch = lanes_->batch();
  area_calls_.AreaStarts(batch, area, area_name);
  Place(batch.calls.back(), batch);
  lanes_->Filled();
}

void WebSite::AddEntry(const FdbHeader& record, std::string_view used, bool is_new) {
  SiteBatch& batch = lanes_->batch();
  if (!area_calls_.AddEntry(batch, record, used, is_new)) return;
  Place(batch.calls.back(), batch);
  lanes_->Filled();
}

void WebSite::AreaEnds() {
  SiteBatch& batch = lanes_->batch();
  if (!area_calls_.AreaEnds(batch)) return;
  lanes_->Filled();
}

void WebSite::Place(SiteCall& call, SiteBatch& batch) {
  switch (call.kind) {
    case SiteCall::Kind::kAreaStarts: {
      AreaSummary summary;
      summary.number = call.area;
      summary.name = std::string(batch.Text(call.name_at, call.name_length));
      uint32_t board_group = 0;
      // The pass takes the areas in the order it named them.
      while (next_group_ < groups_.size() && groups_[next_group_].number != call.area)
        ++next_group_;
      if (next_group_ < groups_.size()) {
        summary.group = groups_[next_group_].group;
        board_group = groups_[next_group_].board_group;
      }
      summary.board_group = board_group;
      areas_.push_back(std::move(summary));
      call.index = board_group;
      call.ordinal = static_cast<uint32_t>(areas_.size() - 1);
      return;
    }
    case SiteCall::Kind::kEntry: {
      AreaSummary& area = areas_.back();
      if (area.files == 0 || call.record.file_date() > area.newest)
        area.newest = call.record.file_date();
      area.files += 1;
      area.new_files += call.is_new ? 1 : 0;
      area.bytes += SiteListedSize(call.record);
      call.ordinal = ordinal_++;
      if (!heading_.downloads.empty() &&
          (call.record.attribute() & layout::fdb_header::kOffline) == 0) {
        std::string link =
            heading_.downloads.Link(area.number, batch.Text(call.name_at, call.name_length));
        call.link_at = batch.Keep(link);
        call.link_length = link.size();
      }
      return;
    }
    case SiteCall::Kind::kAreaEnds:
      return;
  }
}

namespace {

// The site's calls of areas formatted ahead of their turn, in a batch of
// the lanes' own, which the lanes take as it is.
class SiteRecording : public EntryRecording {
 public:
  SiteRecording(WebSite* site, SiteAreaCalls calls)
      : site_(site), calls_(std::move(calls)), batch_(std::make_unique<SiteBatch>()) {}

  void AreaStarts(uint32_t area, std::string_view area_name) override {
    calls_.AreaStarts(*batch_, area, area_name);
  }
  void AddEntry(const FdbHeader& record, std::string_view used, bool is_new) override {
    calls_.AddEntry(*batch_, record, used, is_new);
  }
  void AreaEnds() override { calls_.AreaEnds(*batch_); }
  Point Now() const override { return Point{batch_->calls.size(), batch_->text.size()}; }
  void Truncate(Point point) override {
    batch_->calls.resize(point.calls);
    batch_->text.resize(point.bytes);
  }
  size_t Size() const override {
    return batch_->text.size() + batch_->calls.size() * sizeof(SiteCall);
  }
  void HandOver() override { site_->TakeRecorded(&batch_); }
  void Clear() override { batch_->Clear(); }

 private:
  WebSite* site_;
  SiteAreaCalls calls_;
  std::unique_ptr<SiteBatch> batch_;
};

}  // namespace

std::unique_ptr<EntryRecording> WebSite::NewRecording() const {
  return std::make_unique<SiteRecording>(
      const_cast<WebSite*>(this), SiteAreaCalls(heading_.newfiles_list, heading_.new_files_cutoff));
}

void WebSite::TakeRecorded(std::unique_ptr<SiteBatch>* batch) {
  for (SiteCall& call : (*batch)->calls) {
    if (call.kind != SiteCall::Kind::kAreaEnds) Place(call, **batch);
  }
  lanes_->HandOver(batch);
}

void WebSite::LaneWork(int lane_number, const SiteBatch& batch) {
  LaneState& lane = *lane_states_[static_cast<size_t>(lane_number)];
  for (const SiteCall& call : batch.calls) {
    if (call.kind == SiteCall::Kind::kAreaStarts) {
      LaneArea& area = lane.area;
      area.number = call.area;
      area.number_text = NumberText(call.area);
      area.name = std::string(batch.Text(call.name_at, call.name_length));
      area.mine =
          call.ordinal % static_cast<uint32_t>(lane.parts) == static_cast<uint32_t>(lane.part);
    }
    switch (lane.kind) {
      case LaneKind::kPages:
        if (lane.area.mine) KeepingPagesCall(lane, call, batch);
        break;
      case LaneKind::kNewFiles:
        NewFilesCall(lane, call, batch);
        break;
      case LaneKind::kSearch:
        SearchCall(lane, call, batch);
        break;
    }
  }
}

// The area pages.
void WebSite::PagesCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch) {
  const std::string& number = lane.area.number_text;
  SiteFile& page = lane.file;
  switch (call.kind) {
    case SiteCall::Kind::kAreaStarts: {
      std::string name = WebText(lane.area.name);
      std::string title = (board_.empty() ? "" : board_ + ": ") + number + " \xC2\xB7 " + name;
      page.Create(lane.directory.get(), "area-" + number + ".html");
      page.Write(SitePageTop(board_.empty() ? "Files" : board_, title, number + " \xC2\xB7 " + name,
                             nullptr, PageFeedLinks(&lane.area)));
      page.Write("<p><a href=\"area-" + number + ".xml\">New files of this area (feed)</a></p>\n");
      page.Write(EntryTableOpening(heading_.counters, false));
      lane.feed_heading = MakeFeedHeading("area-" + number + ".xml", "area-" + number + ".html",
                                          number + " \xC2\xB7 " + name);
      lane.feed_text.Head(lane.feed_heading);  // for the entries' ids and links
      lane.feed_entries.clear();
      lane.any_new = lane.any = false;
      lane.json.Create(lane.directory.get(), "area-" + number + ".json");
      lane.json.Write(AreaJsonHead(lane.area.number, lane.area.name));
      return;
    }
    case SiteCall::Kind::kEntry: {
      const std::string anchor =
          EntryAnchor(batch.Text(call.name_at, call.name_length), call.occurrence);
      DosDateTime date = call.record.file_date();
      if (!lane.any || static_cast<uint32_t>(date) > static_cast<uint32_t>(lane.newest))
        lane.newest = date;
      lane.any = true;
      if (call.is_new) {
        if (!lane.any_new || static_cast<uint32_t>(date) > static_cast<uint32_t>(lane.newest_new))
          lane.newest_new = date;
        lane.any_new = true;
        AddFeedEntry(lane, lane.feed_text.Entry(lane.area.number, lane.area.name, call.record,
                                                batch.Text(call.text_at, call.text_length),
                                                EntryLink(number, anchor)));
      }
      EntryCells(call.record, batch.Text(call.text_at, call.text_length), &lane.cells);
      // In pieces: the page's buffer is the only copy.
      page.Write("<tr id=\"");
      page.Write(anchor);
      page.Write("\"><td class=\"n\">");
      if (call.link_length != 0) {
        page.Write("<a href=\"");
        page.Write(WebText(batch.Text(call.link_at, call.link_length)));
        page.Write("\">");
      }
      page.Write(WebText(batch.Text(call.name_at, call.name_length)));
      page.Write(call.link_length != 0 ? "</a></td>" : "</td>");
      page.Write(lane.cells);
      AreaJsonEntry entry;
      entry.record = &call.record;
      entry.name = batch.Text(call.name_at, call.name_length);
      entry.anchor = anchor;
      entry.used = batch.Text(call.text_at, call.text_length);
      entry.link = batch.Text(call.link_at, call.link_length);
      lane.json_entry.clear();
      AppendAreaJsonEntry(entry, call.index == 1, &lane.dates, &lane.json_entry);
      lane.json.Write(lane.json_entry);
      return;
    }
    case SiteCall::Kind::kAreaEnds:
      page.Write(EntryTableClosing());
      page.Write("<p>" + GroupDigits(NumberText(call.files)) +
                 (call.files == 1 ? " file, " : " files, ") + GroupDigits(NumberText(call.bytes)) +
                 " bytes</p>\n");
      page.Write(SitePageBottom());
      lane.Keep(page.Close());
      WriteAreaFeed(lane);
      lane.json.Write(SiteJsonTail(call.files, call.bytes));
      lane.Keep(lane.json.Close());
      return;
  }
}

void WebSite::EntryCells(const FdbHeader& record, std::string_view used, std::string* cells) const {
  int32_t size = SiteListedSize(record);
  cells->assign("<td class=\"s\">");
  if (size != 0) {
    AppendGroupedDigits(NumberText(size), cells);
  } else {
    AppendWebText(SizeText(0, heading_.missing_text), cells);
  }
  cells->append("</td><td class=\"d\">");
  bool wide = false;
  AppendWebText(EntryDateText(record.file_date(), heading_.date_format, &wide), cells);
  cells->append("</td>");
  if (heading_.counters) {
    cells->append("<td class=\"c\">").append(NumberText(record.times_downloaded()));
    cells->append("</td>");
  }
  cells->append("<td class=\"t\">");
  AppendFeedDescription(used, cells);
  cells->append("</td></tr>\n");
}

// The new files: the new-files page and the feed of the whole site.
void WebSite::NewFilesCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch) {
  const LaneArea& area = lane.area;
  switch (call.kind) {
    case SiteCall::Kind::kAreaStarts:
    case SiteCall::Kind::kAreaEnds:
      return;
    case SiteCall::Kind::kEntry: {
      if (!call.is_new) return;
      std::string_view used = batch.Text(call.text_at, call.text_length);
      EntryCells(call.record, used, &lane.cells);
      std::string_view name = batch.Text(call.name_at, call.name_length);
      const std::string anchor = EntryAnchor(name, call.occurrence);
      std::string& row = lane.row;
      row.assign("<tr><td class=\"n\"><a href=\"area-").append(area.number_text);
      row.append(".html#").append(anchor);
      row.append("\">").append(WebText(name));
      row.append("</a></td><td class=\"a\"><a href=\"area-").append(area.number_text);
      row.append(".html\">").append(area.number_text).append(" \xC2\xB7 ");
      row.append(WebText(area.name)).append("</a></td>").append(lane.cells);
      lane.new_rows->Add(call.record.file_date(), row);
      feed_.Write(feed_text_.Entry(area.number, area.name, call.record, used,
                                   EntryLink(area.number_text, anchor)));
      return;
    }
  }
}

// The search index and its entry tables.
void WebSite::SearchCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch) {
  if (call.kind == SiteCall::Kind::kAreaEnds && lane.part == 0) FlushEntryTable(lane);
  if (call.kind != SiteCall::Kind::kEntry) return;
  std::string_view name = batch.Text(call.name_at, call.name_length);
  // Each part of the index takes every `parts`-th batch.
  if (batch.number % static_cast<uint64_t>(lane.parts) == static_cast<uint64_t>(lane.part)) {
    lane.index->Add(call.ordinal, name);
    lane.index->Add(call.ordinal, batch.Text(call.text_at, call.text_length));
  }
  if (lane.part != 0) return;  // the entry tables are the first part's
  AddToEntryTable(call, name, batch.Text(call.text_at, call.text_length));
  if (call.index % kSearchEntryBlock == 0) FlushEntryTable(lane);
}

// ["anchor", "name", "size", "date", "first line"]: the size and date as
// the area pages show them. An entry table holds the entries of one area
// only, so that another area's upload leaves it as it was.
void WebSite::AddToEntryTable(const SiteCall& call, std::string_view name,
                              std::string_view used) {
  uint32_t place = call.index - 1;
  if (place % kSearchEntryBlock != 0) {
    entry_table_ += ",";
  } else {
    entry_area_ = call.area;
    entry_block_ = place / kSearchEntryBlock;
  }
  entry_table_.append("[\"");
  AppendEntryAnchor(name, call.occurrence, &entry_table_);
  entry_table_.append("\",\"");
  AppendJsonText(name, &entry_table_);
  entry_table_.append("\",\"");
  int32_t size = SiteListedSize(call.record);
  if (size != 0) {
    AppendGroupedDigits(NumberText(size), &entry_table_);
  } else {
    AppendJsonText(SizeText(0, heading_.missing_text), &entry_table_);
  }
  entry_table_.append("\",\"");
  bool wide = false;
  AppendJsonText(EntryDateText(call.record.file_date(), heading_.date_format, &wide),
                 &entry_table_);
  entry_table_.append("\",\"");
  AppendJsonText(SearchResultLine(used), &entry_table_);
  entry_table_.append("\"]");
}

void WebSite::FlushEntryTable(LaneState& lane) {
  if (entry_table_.empty()) return;
  lane.Keep(WriteSmallFile(entries_.get(), SearchEntryTableName(entry_area_, entry_block_),
                           "felmEntries(" + NumberText(entry_area_) + "," +
                               NumberText(entry_block_) + ",[" + entry_table_ + "]);\n"));
  entry_table_.clear();
}

SearchAreas WebSite::SearchAreasOfListing() const {
  SearchAreas areas;
  for (const AreaSummary& area : areas_) areas.Add(area.number, static_cast<uint32_t>(area.files));
  return areas;
}

int WebSite::MakeWorkDirectory() {
  // The new site keeps what the sysop set on the old one: its directory's
  // owner, group and mode, and its index page's for every file.
  TreeModel model;
  model.directory = target_;
  unsigned char attributes = 0;
  for (std::string_view file : {std::string_view("index.html"), kMarker}) {
    model.file = target_ + "/" + std::string(file);
    if (files_->GetAttributes(model.file, &attributes) == 0) break;
    model.file.clear();
  }
  // A run killed with this process id may have left the first name.
  constexpr int kTries = 100;
  int code = dos::kFileExists;
  for (int attempt = 0; attempt < kTries && code == dos::kFileExists; ++attempt) {
    work_ = work_prefix_;
    work_.append(tag_);
    if (attempt > 0) work_.append("-").append(std::to_string(attempt));
    work_.append(".tmp");
    code = files_->MakePrivateDirectory(work_, model, &work_top_);
  }
  return code;
}

int WebSite::WriteSmallFile(DirectoryHandle* directory, std::string_view name,
                            std::string_view text) {
  SiteFile file;
  file.Create(directory, std::string(name));
  file.Write(text);
  return file.Close();
}

}  // namespace felm
