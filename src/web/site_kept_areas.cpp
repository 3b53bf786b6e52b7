#include "platform/dos_errors.h"
#include "support/text.h"
#include "web/web_site.h"

// The area files through the old site: an area whose input sums to what
// the old site's manifest records for it takes the old files over, without
// being formatted at all. The input is everything the area's files are
// made of: its calls whole (records, names, descriptions, which are new,
// download links, places) and the settings outside them (AreaSettingsSum),
// with the program itself (ProgramSum). A changed area cannot share the
// sum unless XXH3-128 collides.
namespace felm {
namespace {

// What an area's calls may hold in memory before the area is formatted as
// it comes (and then written whatever the old site holds), on each lane.
constexpr size_t kHeldAreaBytes = 1024 * 1024;
// What the area feed's entries hold in memory before they go to a work
// file.
constexpr size_t kHeldFeedBytes = 256 * 1024;

void AddCall(const SiteCall& call, const SiteBatch& batch, WideSumBuilder* sum) {
  sum->AddNumber(static_cast<uint64_t>(call.kind));
  sum->AddNumber(call.is_new ? 1 : 0);
  sum->AddNumber(call.area);
  sum->AddNumber(call.index);
  sum->AddNumber(call.occurrence);
  sum->AddNumber(static_cast<uint64_t>(call.files));
  sum->AddNumber(static_cast<uint64_t>(call.bytes));
  sum->AddBytes(call.record.bytes.data(), call.record.bytes.size());
  sum->AddText(batch.Text(call.name_at, call.name_length));
  sum->AddText(batch.Text(call.text_at, call.text_length));
  sum->AddText(batch.Text(call.link_at, call.link_length));
}

}  // namespace

WideSum WebSite::AreaSettingsSum() const {
  WideSumBuilder sum;
  const WideSum& program = ProgramSum();
  sum.AddNumber(program.high);
  sum.AddNumber(program.low);
  sum.AddText(heading_.board_name);
  sum.AddText(heading_.sysop_name);
  sum.AddText(heading_.id_board_name);
  sum.AddText(heading_.site_url);
  sum.AddText(heading_.date_format);
  sum.AddText(heading_.missing_text);
  sum.AddNumber(heading_.counters ? 1 : 0);
  // The feeds' ids name the site as configured.
  sum.AddText(target_);
  // The feeds' dates carry the UTC offsets of the host's time zone: its
  // rules as they fall in winter and summer of every year a DOS date
  // can name.
  if (heading_.clock != nullptr) {
    for (int year = 1980; year <= 2107; ++year) {
      for (int month : {1, 7}) {
        LocalDateTime at;
        at.year = year;
        at.month = month;
        at.day = 15;
        at.hour = 12;
        sum.AddNumber(static_cast<uint64_t>(heading_.clock->UtcOffsetMinutes(at)));
      }
    }
  }
  return sum.Sum();
}

void WebSite::KeepingPagesCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch) {
  if (call.kind == SiteCall::Kind::kAreaStarts) {
    lane.input.Reset();
    lane.input.AddNumber(settings_sum_.high);
    lane.input.AddNumber(settings_sum_.low);
    lane.held.Clear();
    lane.area_files.clear();
    // Only an area the old site has files of is worth holding.
    WideSum old;
    lane.holding = keep_.OldArea(call.area, &old);
  }
  AddCall(call, batch, &lane.input);
  // The UTC offset the area's feed and JSON file give the entry's date, as
  // the host's time zone has it today: a change of its rules for any day
  // (a new time zone database) reaches the sum.
  if (call.kind == SiteCall::Kind::kEntry)
    lane.input.AddNumber(static_cast<uint64_t>(lane.dates.Offset(call.record.file_date())));
  if (call.kind != SiteCall::Kind::kAreaEnds) {
    if (!lane.holding) {
      PagesCall(lane, call, batch);
      return;
    }
    HoldCall(lane, call, batch);
    if (lane.held.text.size() + lane.held.calls.size() * sizeof(SiteCall) > kHeldAreaBytes)
      FormatHeld(lane);
    return;
  }
  WideSum input = lane.input.Sum();
  WideSum old;
  if (lane.holding && keep_.OldArea(call.area, &old) && old == input &&
      keep_.ReuseArea(call.area, work_top_.get(), &lane.area_files)) {
    lane.held.Clear();
    lane.holding = false;
  } else if (lane.holding) {
    HoldCall(lane, call, batch);
    FormatHeld(lane);
  } else {
    PagesCall(lane, call, batch);
  }
  keep_.AddArea(call.area, input, std::move(lane.area_files));
  lane.area_files.clear();
}

void WebSite::HoldCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch) {
  SiteCall held = call;
  held.name_at = lane.held.Keep(batch.Text(call.name_at, call.name_length));
  held.text_at = lane.held.Keep(batch.Text(call.text_at, call.text_length));
  held.link_at = lane.held.Keep(batch.Text(call.link_at, call.link_length));
  lane.held.calls.push_back(held);
}

void WebSite::FormatHeld(LaneState& lane) {
  lane.holding = false;
  for (const SiteCall& call : lane.held.calls) PagesCall(lane, call, lane.held);
  lane.held.Clear();
}

void WebSite::AddFeedEntry(LaneState& lane, std::string_view text) {
  lane.feed_entries.append(text);
  if (lane.feed_entries.size() < kHeldFeedBytes) return;
  if (!lane.feed_spill.is_open())
    lane.feed_spill.Create(spills_.get(), "feed-" + NumberText(static_cast<uint32_t>(lane.part)));
  lane.feed_spill.Write(lane.feed_entries);
  lane.feed_entries.clear();
}

// The feed's own date is that of its newest entry, else that of the
// area's newest file, else the first DOS date: what the feed holds, never
// the day it was written.
void WebSite::WriteAreaFeed(LaneState& lane) {
  const std::string& number = lane.area.number_text;
  FeedHeading& heading = lane.feed_heading;
  heading.updated = LocalDateTime();
  if (lane.any_new || lane.any)
    heading.updated = LocalFromDosDateTime(lane.any_new ? lane.newest_new : lane.newest);
  if (heading_.clock != nullptr)
    heading.utc_offset_minutes = heading_.clock->UtcOffsetMinutes(heading.updated);
  SiteFile& feed = lane.feed;
  feed.Create(lane.directory.get(), "area-" + number + ".xml");
  feed.Write(lane.feed_text.Head(heading));
  if (lane.feed_spill.is_open()) {
    std::string spill_name = "feed-" + NumberText(static_cast<uint32_t>(lane.part));
    int code = lane.feed_spill.Close();
    std::unique_ptr<FileHandle> spill;
    if (code == 0) code = spills_->OpenFile(spill_name, &spill);
    std::string piece(64 * 1024, '\0');
    while (code == 0) {
      size_t got = 0;
      code = spill->Read(piece.data(), piece.size(), &got);
      if (code != 0 || got == 0) break;
      feed.Write(std::string_view(piece.data(), got));
    }
    if (spill) spill->Close();
    lane.Keep(code);
    if (code == 0) lane.Keep(spills_->Delete(spill_name));
  }
  feed.Write(lane.feed_entries);
  lane.feed_entries.clear();
  feed.Write(AtomFeedText::Tail());
  lane.Keep(feed.Close());
}

}  // namespace felm
