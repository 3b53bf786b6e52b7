#include "list_run/pipelined_pass.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "list_run/area_recording.h"
#include "lists/description_reader.h"
#include "platform/ordered_hand_over.h"
#include "platform/stop_signals.h"

namespace felm {

namespace {

// A recording's text stays below this; an area that alone takes more is
// written in its turn without one. Areas of a thousand entries take about
// 1 MB.
constexpr size_t kRecordingBudget = 2 * 1024 * 1024;
// Small areas are claimed in runs of about this much text, so that handing
// them over costs little per area; the first run is of one area, later ones
// as many as the areas seen so far suggest.
constexpr size_t kRunBytes = 128 * 1024;
constexpr size_t kMaxRunAreas = 256;
// Recordings claimed by a worker and not yet written, per worker: enough
// that the writer never waits for a worker, few enough that memory stays
// small.
constexpr int kRecordingsInFlightPerWorker = 2;
// With the web site the recordings hold the site's calls too, and the
// writer waits for the site's threads rather than for the workers: one per
// worker is enough, and keeps the memory down.
constexpr int kRecordingsInFlightPerWorkerWithSite = 1;
constexpr int kExtraRecordingsInFlight = 2;

class AreaPipeline {
 public:
  AreaPipeline(ListRunContext& context, const RunSection& section, RunLists& lists,
               const std::vector<ListedArea>& areas, int workers, bool skip_locks);
  ~AreaPipeline() { Shutdown(); }

  // False when the threads could not be made: the pass is then the caller's
  // to run on one thread.
  bool Started();
  void Run();
  // Stops every thread: workers finish the area they are on, the writer the
  // area it writes; nothing more is written. Safe to call more than once.
  void Shutdown();

 private:
  // The consumer's own events: before a stop the threads are shut down, so
  // that the stop's cleanup has the lists to itself.
  class ConsumerEvents : public DirectAreaEvents {
   public:
    ConsumerEvents(ListRunContext* context, AreaPipeline* pipeline)
        : DirectAreaEvents(context), pipeline_(pipeline) {}

   protected:
    void BeforeStop() override { pipeline_->Shutdown(); }

   private:
    AreaPipeline* pipeline_;
  };

  // The readers of the recordings: the consumer (the calling thread) takes
  // each in its turn, then the writer writes its text.
  static constexpr int kConsumer = 0;
  static constexpr int kWriter = 1;

  void Work();
  // The next run of areas, claimed with a place in the hand-over so that
  // the runs come in list order.
  bool ClaimRun(size_t* first, size_t* count);
  void Write();
  void WriteInTurn(const ListedArea& area);

  ListRunContext& context_;
  const RunSection& section_;
  RunLists& lists_;
  const std::vector<ListedArea>& areas_;
  bool skip_locks_;
  ListRunContext consumer_context_;
  IoStatus consumer_io_;
  ConsumerEvents consumer_events_;

  // A recording's place is free again once the writer has written it: the
  // places bound the recordings claimed and not yet written.
  OrderedHandOver<std::unique_ptr<AreaRecording>> hand_over_;
  size_t next_ = 0;  // the next area to claim; only in ClaimRun
  // No area at or after this is claimed; a worker whose run stopped
  // moves it back.
  std::atomic<size_t> end_;
  std::atomic<size_t> run_areas_{1};  // areas of the next claimed run
  uint64_t consumed_ = 0;             // recordings the consumer is done with
  bool writer_ = false;               // the writer's thread was given
  int workers_ = 0;                   // the workers' threads given
  bool shut_down_ = false;
};

AreaPipeline::AreaPipeline(ListRunContext& context, const RunSection& section, RunLists& lists,
                           const std::vector<ListedArea>& areas, int workers, bool skip_locks)
    : context_(context),
      section_(section),
      lists_(lists),
      areas_(areas),
      skip_locks_(skip_locks),
      consumer_context_(context),
      consumer_events_(&consumer_context_, this),
      hand_over_(static_cast<size_t>(workers * (lists.site != nullptr
                                                    ? kRecordingsInFlightPerWorkerWithSite
                                                    : kRecordingsInFlightPerWorker) +
                                     kExtraRecordingsInFlight),
                 {HandOverOrder::kFirst, kConsumer}, context.threads.starter()),
      end_(areas.size()) {
  // The run's pending code belongs to the writer's lists until the pass is
  // over.
  consumer_context_.io = &consumer_io_;
  // A process limit or little address space can refuse threads; the pass
  // then goes on with those it got, or without any.
  if (!hand_over_.Start([this] { Write(); })) return;
  writer_ = true;
  for (int i = 0; i < workers; ++i) {
    if (!hand_over_.Start([this] { Work(); })) break;
    ++workers_;
  }
}

bool AreaPipeline::Started() {
  if (writer_ && workers_ > 0) return true;
  Shutdown();
  return false;
}

bool AreaPipeline::ClaimRun(size_t* first, size_t* count) {
  size_t end = end_.load();
  if (next_ >= end) return false;
  *first = next_;
  *count = std::min(run_areas_.load(std::memory_order_relaxed), end - next_);
  next_ += *count;
  return true;
}

void AreaPipeline::Work() {
  // The worker's own context: its own pending code, and no screen, log or
  // stops, which only the consumer may use.
  ListRunContext context = context_;
  IoStatus io;
  context.io = &io;
  context.screen = nullptr;
  context.log = nullptr;
  context.stops = nullptr;
  AreaOutput out;
  out.settings = &section_;
  DescriptionReader reader(&context);
  if (skip_locks_) reader.SkipSharedLocks();
  bool newfiles = lists_.newfiles != nullptr;
  bool feed = lists_.feed != nullptr;
  const EntryCopy* site = lists_.site;
  size_t first = 0;
  size_t count = 0;
  uint64_t place;
  while (hand_over_.Claim(&place, [&] { return ClaimRun(&first, &count); })) {
    std::unique_ptr<AreaRecording>& recording = hand_over_.Item(place);
    if (!recording) {
      size_t budget = context_.list_recording_budget;
      recording = std::make_unique<AreaRecording>(budget != 0 ? budget : kRecordingBudget);
    }
    recording->Start(first, count);
    reader.SetEvents(recording.get());
    for (size_t i = first; i < first + count; ++i) {
      if (!recording->Record(context, areas_[i], newfiles, feed, site, out, reader)) break;
    }
    if (recording->recorded_areas() > 0) {
      size_t per_area =
          std::max<size_t>(1, recording->recorded_bytes() / recording->recorded_areas());
      run_areas_.store(std::clamp<size_t>(kRunBytes / per_area, 1, kMaxRunAreas),
                       std::memory_order_relaxed);
    }
    // Nothing after a stop is ever listed.
    if (recording->stopped()) {
      size_t end = first + recording->recorded_areas();
      size_t seen = end_.load();
      while (end < seen && !end_.compare_exchange_weak(seen, end)) {
      }
    }
    hand_over_.Fill(place);
  }
}

void AreaPipeline::Write() {
  for (uint64_t place; hand_over_.Take(kWriter, &place);) {
    AreaRecording& recording = *hand_over_.Item(place);
    if (recording.recorded_areas() > 0) recording.ReplayText(lists_);
    recording.Clear();
    hand_over_.Done(kWriter);
  }
}

void AreaPipeline::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  hand_over_.Stop();
  hand_over_.Join();
}

// An area too large to record: written now, on this thread, straight into
// the lists, once the writer has written every area before it.
void AreaPipeline::WriteInTurn(const ListedArea& area) {
  consumer_events_.CheckInterrupt();
  hand_over_.WaitDone(kWriter, consumed_);
  AreaOutput out;
  out.settings = &section_;
  DescriptionReader reader(&consumer_context_, &consumer_events_);
  if (skip_locks_) reader.SkipSharedLocks();
  WriteAreaBlock(consumer_context_, lists_, area.number, area.name, out, reader);
}

void AreaPipeline::Run() {
  size_t index = 0;
  uint64_t place;
  while (index < areas_.size() && hand_over_.Take(kConsumer, &place)) {
    const AreaRecording& recording = *hand_over_.Item(place);
    recording.ReplayEvents(consumer_events_);
    recording.AddTotals(lists_);
    size_t first_unrecorded = recording.first() + recording.recorded_areas();
    index = recording.first() + recording.count();
    // The writer's from here on.
    hand_over_.Done(kConsumer);
    ++consumed_;
    for (size_t i = first_unrecorded; i < index; ++i) WriteInTurn(areas_[i]);
  }
  hand_over_.WaitDone(kWriter, consumed_);
  Shutdown();
}

}  // namespace

int ListWorkerCount(const ListRunContext& context, size_t areas, int site_threads) {
  if (areas < 2) return 0;
  if (context.list_workers >= 0) return context.list_workers;
  return context.threads.PassWorkers(site_threads);
}

bool RunPipelinedAreas(ListRunContext& context, const RunSection& section, RunLists& lists,
                       const std::vector<ListedArea>& areas, int workers, bool skip_locks) {
  AreaPipeline pipeline(context, section, lists, areas, workers, skip_locks);
  if (!pipeline.Started()) return false;
  pipeline.Run();
  return true;
}

}  // namespace felm
