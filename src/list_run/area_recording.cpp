/*
 * Keeps the output of a run of area blocks in memory, so that it can be formatted ahead of its
 * turn and delivered later in list order. Record hands WriteAreaBlock this object's own lists and
 * sinks, so text, feed calls, site calls and events collect here; the replay methods pass them on
 * to the real ones. Start comes before the first Record of a run. An area that outgrows the budget
 * is cut off again, back to the state before it.
 */
#include "list_run/area_recording.h"

#include <utility>

namespace felm {

// The 2 counts the CR and LF. The counter belongs to the recording and is shared by both of its
// lists, so a single budget covers them together.
void RecordedList::WriteLine(std::string_view text) {
  bytes_.append(text);
  bytes_.append("\r\n");
  *recorded_ += text.size() + 2;
}

void RecordedList::WriteLines(std::string_view lines) {
  bytes_.append(lines);
  *recorded_ += lines.size();
}

// The name is copied because the mark is read again only at replay, when the caller's view may be
// gone.
void RecordedList::AreaBlockStarts(uint32_t area, std::string_view area_name) {
  marks_.push_back(Mark{bytes_.size(), area, std::string(area_name), false});
}

// Text that lies before a mark goes out first. With 300 bytes and block starts at 0 and 120, the
// list gets the first start, bytes 0 to 119, the second start, then bytes 120 to 299. Nothing is
// sent for an empty stretch.
void RecordedList::ReplayInto(ListOutput& list) const {
  std::string_view bytes(bytes_);
  size_t done = 0;
  for (const Mark& mark : marks_) {
    if (mark.offset > done) list.WriteLines(bytes.substr(done, mark.offset - done));
    done = mark.offset;
    if (mark.blocks_end) {
      list.AreaBlocksEnd();
    } else {
      list.AreaBlockStarts(mark.area, mark.area_name);
    }
  }
  if (bytes.size() > done) list.WriteLines(bytes.substr(done));
}

// Leaves the shared byte counter alone, since it also counts the other list and the feed; the
// recording resets it.
void RecordedList::Clear() {
  bytes_.clear();
  marks_.clear();
}

// The point must come from an earlier Now() with no Clear since, so that both calls only shrink.
// The shared counter has to be put back by the caller.
void RecordedList::Truncate(Point point) {
  bytes_.resize(point.bytes);
  marks_.resize(point.marks);
}

// Both lists keep the address of recorded_, so a recording has to stay where it was built.
AreaRecording::AreaRecording(size_t budget)
    : budget_(budget), allfiles_(&recorded_), newfiles_(&recorded_) {}

// The budget and the site recording object outlive this; the latter is emptied and used again for
// the next run.
void AreaRecording::Clear() {
  recorded_ = 0;
  allfiles_.Clear();
  newfiles_.Clear();
  feed_calls_.clear();
  feed_text_.clear();
  if (site_) site_->Clear();
  events_.clear();
  allfiles_totals_ = ListTotals{};
  newfiles_totals_ = ListTotals{};
  first_ = 0;
  count_ = 0;
  recorded_areas_ = 0;
  stopped_ = false;
}

void AreaRecording::Start(size_t first, size_t count) {
  Clear();
  first_ = first;
  count_ = count;
}

bool AreaRecording::Record(ListRunContext& context, const ListedArea& area, bool newfiles,
                           bool feed, const EntryCopy* site, AreaOutput& out,
                           DescriptionReader& reader) {
  // Made before the positions below are taken, so that site_point is a real position even for the
  // first area with a site.
  if (site != nullptr && !site_) site_ = site->NewRecording();
  // Where the area starts, to cut it off when it does not fit.
  size_t recorded = recorded_;
  RecordedList::Point all = allfiles_.Now();
  RecordedList::Point fresh = newfiles_.Now();
  size_t feed_calls = feed_calls_.size();
  size_t feed_text = feed_text_.size();
  EntryRecording::Point site_point = site_ ? site_->Now() : EntryRecording::Point{};
  size_t events = events_.size();

  RunLists lists;
  lists.allfiles = &allfiles_;
  lists.newfiles = newfiles ? &newfiles_ : nullptr;
  lists.feed = feed ? this : nullptr;
  lists.site = site != nullptr ? this : nullptr;
  // Pushed before formatting, so that on replay the signal check comes ahead of whatever this area
  // reports.
  events_.push_back(Event{Kind::kAreaStarts, area.number, 0, "", ""});
  AreaEnd end = WriteAreaBlock(context, lists, area.number, area.name, out, reader);
  // Outgrown before any stop: nothing is recorded past the entry that
  // outgrew the budget, and a stop further on is met when the area is
  // written in its turn.
  if (recorded_bytes() > budget_) {
    // Written in its turn; what was recorded of it is of no use.
    reader.Close();
    // An error from a discarded attempt must not stay pending, or it would be met by the next area
    // formatted with this context.
    context.io->Take();
    // Set by hand because truncating the lists does not lower the count.
    recorded_ = recorded;
    allfiles_.Truncate(all);
    newfiles_.Truncate(fresh);
    feed_calls_.resize(feed_calls);
    feed_text_.resize(feed_text);
    if (site_) site_->Truncate(site_point);
    events_.resize(events);
    // A stop recorded by this area was cut off with its events, so the flag goes too.
    stopped_ = false;
    return false;
  }
  if (end == AreaEnd::kStopped) {
    context.io->Take();
    // A stopped area counts as recorded, because its events up to the stop are replayed. If the
    // third of five areas stops, three are recorded and two are left over. Its totals are not
    // added.
    ++recorded_areas_;
    return false;
  }
  // These totals are gathered in the local RunLists and added only for a whole area, so one that
  // was cut off leaves nothing to undo here.
  allfiles_totals_.files += lists.allfiles_totals.files;
  allfiles_totals_.bytes += lists.allfiles_totals.bytes;
  newfiles_totals_.files += lists.newfiles_totals.files;
  newfiles_totals_.bytes += lists.newfiles_totals.bytes;
  ++recorded_areas_;
  return true;
}

void AreaRecording::ReplayEvents(AreaEvents& events) const {
  for (const Event& event : events_) {
    switch (event.kind) {
      case Kind::kAreaStarts:
        events.CheckInterrupt();
        break;
      case Kind::kProgress:
        events.ShowProgress(event.area, event.text);
        break;
      case Kind::kUnreadable:
        events.Unreadable(event.text, event.reason);
        break;
      case Kind::kLocked:
        events.StopLocked(event.code, event.text);
        break;  // a stop never returns
      case Kind::kUnpacked:
        events.StopUnpacked(event.text);
        break;
      case Kind::kDiskFull:
        events.StopDiskFull();
        break;
    }
  }
}

// The feed is used without a null check: feed calls exist only if Record was told of a feed, so
// `lists` must have the same outputs that were recorded for.
void AreaRecording::ReplayText(RunLists& lists) {
  allfiles_.ReplayInto(*lists.allfiles);
  if (lists.newfiles != nullptr) newfiles_.ReplayInto(*lists.newfiles);
  std::string_view text(feed_text_);
  for (const FeedCall& call : feed_calls_) {
    lists.feed->AddEntry(call.area, text.substr(call.name_at, call.name_length), call.record,
                         text.substr(call.text_at, call.text_length));
  }
  if (site_ && lists.site != nullptr) site_->HandOver();
}

void AreaRecording::AddTotals(RunLists& lists) const {
  lists.allfiles_totals.files += allfiles_totals_.files;
  lists.allfiles_totals.bytes += allfiles_totals_.bytes;
  lists.newfiles_totals.files += newfiles_totals_.files;
  lists.newfiles_totals.bytes += newfiles_totals_.bytes;
}

void AreaRecording::ShowProgress(uint32_t area, const std::string& name) {
  events_.push_back(Event{Kind::kProgress, area, 0, name, ""});
}

void AreaRecording::Unreadable(const std::string& file, std::string_view reason) {
  events_.push_back(Event{Kind::kUnreadable, 0, 0, file, std::string(reason)});
}

// Unlike a real stop this returns, so the code that raised it has to leave the area by itself.
void AreaRecording::Stop(Event event) {
  events_.push_back(std::move(event));
  stopped_ = true;
}

void AreaRecording::StopLocked(int code, const std::string& path) {
  Stop(Event{Kind::kLocked, 0, code, path, ""});
}

void AreaRecording::StopUnpacked(const std::string& text_path) {
  Stop(Event{Kind::kUnpacked, 0, 0, text_path, ""});
}

void AreaRecording::StopDiskFull() { Stop(Event{Kind::kDiskFull, 0, 0, "", ""}); }

// Returns an offset, not a view, because later appends may move the buffer. With 40 bytes held,
// adding 7 returns 40 and leaves 47.
size_t AreaRecording::Keep(std::string_view text) {
  size_t at = feed_text_.size();
  feed_text_.append(text);
  recorded_ += text.size();
  return at;
}

void AreaRecording::AddEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                             std::string_view description) {
  FeedCall call;
  call.area = area;
  call.record = record;
  call.name_length = area_name.size();
  call.text_length = description.size();
  // The area's name is kept once per area.
  bool same_area = !feed_calls_.empty() && feed_calls_.back().area == area &&
                   feed_calls_.back().name_length == area_name.size();
  // For a 5-byte name and a 20-byte description in an empty buffer, the name is at 0 and the text
  // at 5; the next entry of that area reuses 0 and puts its text at 25.
  call.name_at = same_area ? feed_calls_.back().name_at : Keep(area_name);
  call.text_at = Keep(description);
  // The call's own size counts too, so many entries with short descriptions still use up the
  // budget.
  recorded_ += sizeof(FeedCall);
  feed_calls_.push_back(call);
}

// Record routes site calls here only after asking the site for a recording, so that site's
// NewRecording has to return one. These bytes reach the budget through site_->Size(), not through
// recorded_.
void AreaRecording::AreaStarts(uint32_t area, std::string_view area_name) {
  site_->AreaStarts(area, area_name);
}

void AreaRecording::AddEntry(const FdbHeader& record, std::string_view used, bool is_new) {
  site_->AddEntry(record, used, is_new);
}

void AreaRecording::AreaEnds() { site_->AreaEnds(); }

}  // namespace felm
