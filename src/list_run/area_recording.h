#ifndef FELM_LIST_RUN_AREA_RECORDING_H_
#define FELM_LIST_RUN_AREA_RECORDING_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/area_block.h"
#include "lists/area_events.h"
#include "lists/boxes.h"
#include "lists/entry_copy.h"
#include "lists/list_output.h"
#include "lists/new_entry_sink.h"
#include "radata/fdb.h"

namespace felm {

// One list's text of an area block, held until the area's turn: the bytes
// and where the block begins (ListOutput::AreaBlockStarts), so that a copy
// of the list (the web pages) gets the same calls on replay.
class RecordedList : public ListOutput {
 public:
  // Adds what it records to *recorded, the recording's bytes.
  explicit RecordedList(size_t* recorded) : recorded_(recorded) {}

  void WriteLine(std::string_view text) override;
  void WriteLines(std::string_view lines) override;
  void AreaBlockStarts(uint32_t area, std::string_view area_name) override;
  void AreaBlocksEnd() override { marks_.push_back(Mark{bytes_.size(), 0, "", true}); }

  // Gives `list` the same calls in the same order, the bytes in one piece
  // between the marks.
  void ReplayInto(ListOutput& list) const;
  void Clear();

  // Where the recording stands, to cut it back there (Truncate).
  struct Point {
    size_t bytes = 0;
    size_t marks = 0;
  };
  Point Now() const { return Point{bytes_.size(), marks_.size()}; }
  void Truncate(Point point);

 private:
  struct Mark {
    size_t offset;
    uint32_t area;
    std::string area_name;
    bool blocks_end;
  };
  size_t* recorded_;
  std::string bytes_;
  std::vector<Mark> marks_;
};

// Everything a run of consecutive area blocks gives the run, recorded by a
// worker: both lists' text, what the feed and the web site take, the
// progress lines,
// the problems and a stop, and the areas' totals. The consumer replays the
// events in the areas' turn and the writer replays the text. Small areas
// go in runs of many, so that handing them over costs little per area.
class AreaRecording : public AreaEvents, public NewEntrySink, public EntryCopy {
 public:
  // The recorded text stays within `budget` bytes: an area that would
  // outgrow it is given up after the entry that outgrew it and left out,
  // with the rest of the run (unrecorded_areas).
  explicit AreaRecording(size_t budget);

  // Starts a run of `count` areas at list place `first`.
  void Start(size_t first, size_t count);
  // Formats area `area`, the next of the run, with `context`'s files.
  // Returns false when no further area of the run is to be recorded: this
  // one stopped the run, or it outgrew the budget and was left out.
  // REQUIRES: out.settings set, `reader` reports to this recording, and
  // `context` is the worker's own.
  // `site`: the run's web site, whose calls are recorded in its own form
  // (EntryCopy::NewRecording); null for none.
  bool Record(ListRunContext& context, const ListedArea& area, bool newfiles, bool feed,
              const EntryCopy* site, AreaOutput& out, DescriptionReader& reader);
  // Acts on the recorded events through `events`, and checks for a stop
  // signal before each area; a recorded stop does not return.
  void ReplayEvents(AreaEvents& events) const;
  // Writes the recorded text into the run's lists, gives the feed its
  // calls and hands the site what was recorded for it.
  void ReplayText(RunLists& lists);
  // Adds the recorded areas' totals to the run's.
  void AddTotals(RunLists& lists) const;
  void Clear();

  size_t first() const { return first_; }
  size_t count() const { return count_; }
  size_t recorded_areas() const { return recorded_areas_; }
  // The areas at the end of the run that were not recorded: the consumer
  // writes them in their turn.
  size_t unrecorded_areas() const { return count_ - recorded_areas_; }
  size_t recorded_bytes() const { return recorded_ + (site_ ? site_->Size() : 0); }
  bool stopped() const { return stopped_; }

  // AreaEvents: recorded.
  void ShowProgress(uint32_t area, const std::string& name) override;
  void Unreadable(const std::string& file, std::string_view reason) override;
  // Signals are acted on by the consumer between areas.
  void CheckInterrupt() override {}
  // The stops are recorded and return; nothing of the area is read past
  // them.
  void StopLocked(int code, const std::string& path) override;
  void StopUnpacked(const std::string& text_path) override;
  void StopDiskFull() override;
  bool GiveUpArea() const override { return recorded_bytes() > budget_; }
  // NewEntrySink (the feed): recorded.
  void AddEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                std::string_view description) override;
  // EntryCopy (the site): recorded in the site's own form. The areas to
  // come are told the site itself before the pass.
  void AreasToCome(const std::vector<ListedArea>& /*areas*/) override {}
  std::unique_ptr<EntryRecording> NewRecording() const override { return nullptr; }
  void AreaStarts(uint32_t area, std::string_view area_name) override;
  void AddEntry(const FdbHeader& record, std::string_view used, bool is_new) override;
  void AreaEnds() override;

 private:
  enum class Kind { kAreaStarts, kProgress, kUnreadable, kLocked, kUnpacked, kDiskFull };
  struct Event {
    Kind kind;
    uint32_t area = 0;
    int code = 0;
    std::string text;    // the area name, or the file
    std::string reason;  // of kUnreadable
  };
  // A call of the feed, in the order they came; texts are kept in
  // feed_text_.
  struct FeedCall {
    uint32_t area = 0;
    size_t name_at = 0;  // the area name
    size_t name_length = 0;
    FdbHeader record{};
    size_t text_at = 0;  // the description
    size_t text_length = 0;
  };
  size_t Keep(std::string_view text);
  void Stop(Event event);

  size_t budget_;
  size_t recorded_ = 0;
  RecordedList allfiles_;
  RecordedList newfiles_;
  std::vector<FeedCall> feed_calls_;
  std::string feed_text_;
  std::unique_ptr<EntryRecording> site_;  // made when the first site call comes
  std::vector<Event> events_;
  ListTotals allfiles_totals_;
  ListTotals newfiles_totals_;
  size_t first_ = 0;
  size_t count_ = 0;
  size_t recorded_areas_ = 0;
  bool stopped_ = false;
};

}  // namespace felm

#endif  // FELM_LIST_RUN_AREA_RECORDING_H_
