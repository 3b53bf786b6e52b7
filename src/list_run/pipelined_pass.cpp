#include "list_run/pipelined_pass.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "list_run/area_recording.h"
#include "lists/description_reader.h"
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

  void Work();
  void Write();
  std::unique_ptr<AreaRecording> TakeReady(size_t index);
  void WaitWriterIdle();
  // A recording is done with: back to the free ones, and its place in
  // flight is free.
  void Written(std::unique_ptr<AreaRecording> recording, bool by_writer);
  void WriteInTurn(const ListedArea& area);

  ListRunContext& context_;
  const RunSection& section_;
  RunLists& lists_;
  const std::vector<ListedArea>& areas_;
  bool skip_locks_;
  size_t max_in_flight_;
  ListRunContext consumer_context_;
  IoStatus consumer_io_;
  ConsumerEvents consumer_events_;

  std::mutex mutex_;
  std::condition_variable room_;                      // workers: an area may be claimed
  std::condition_variable ready_;                     // consumer: an area is recorded
  std::condition_variable queued_;                    // writer: an area is to be written
  std::condition_variable written_;                   // consumer: the writer is idle
  size_t next_ = 0;                                   // the next area to claim
  size_t end_ = 0;                                    // no area at or after this is claimed
  size_t in_flight_ = 0;                              // recordings claimed and not yet written
  size_t run_areas_ = 1;                              // areas of the next claimed run
  std::vector<std::unique_ptr<AreaRecording>> done_;  // by first area, until taken
  std::deque<std::unique_ptr<AreaRecording>> to_write_;
  std::vector<std::unique_ptr<AreaRecording>> free_;
  bool writing_ = false;
  bool quit_ = false;
  bool shut_down_ = false;
  std::vector<std::thread> workers_;
  std::thread writer_;
};

AreaPipeline::AreaPipeline(ListRunContext& context, const RunSection& section, RunLists& lists,
                           const std::vector<ListedArea>& areas, int workers, bool skip_locks)
    : context_(context),
      section_(section),
      lists_(lists),
      areas_(areas),
      skip_locks_(skip_locks),
      max_in_flight_(static_cast<size_t>(workers * (lists.site != nullptr
                                                        ? kRecordingsInFlightPerWorkerWithSite
                                                        : kRecordingsInFlightPerWorker) +
                                         kExtraRecordingsInFlight)),
      consumer_context_(context),
      consumer_events_(&consumer_context_, this),
      end_(areas.size()),
      done_(areas.size()) {
  // The run's pending code belongs to the writer's lists until the pass is
  // over.
  consumer_context_.io = &consumer_io_;
  // A process limit or little address space can refuse threads; the pass
  // then goes on with those it got, or without any.
  ThreadStarter& starter = *context.threads.starter();
  workers_.reserve(static_cast<size_t>(workers));
  if (!starter.Start([this] { Write(); }, &writer_)) return;
  for (int i = 0; i < workers; ++i) {
    std::thread worker;
    if (!starter.Start([this] { Work(); }, &worker)) break;
    workers_.push_back(std::move(worker));
  }
}

bool AreaPipeline::Started() {
  if (writer_.joinable() && !workers_.empty()) return true;
  Shutdown();
  return false;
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
  for (;;) {
    std::unique_ptr<AreaRecording> recording;
    size_t first;
    size_t count;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      room_.wait(hold, [this] { return quit_ || next_ >= end_ || in_flight_ < max_in_flight_; });
      if (quit_ || next_ >= end_) return;
      first = next_;
      count = std::min(run_areas_, end_ - next_);
      next_ += count;
      ++in_flight_;
      if (!free_.empty()) {
        recording = std::move(free_.back());
        free_.pop_back();
      }
    }
    if (!recording) {
      size_t budget = context_.list_recording_budget;
      recording = std::make_unique<AreaRecording>(budget != 0 ? budget : kRecordingBudget);
    }
    recording->Start(first, count);
    reader.SetEvents(recording.get());
    for (size_t i = first; i < first + count; ++i) {
      if (!recording->Record(context, areas_[i], newfiles, feed, site, out, reader)) break;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    if (recording->recorded_areas() > 0) {
      size_t per_area =
          std::max<size_t>(1, recording->recorded_bytes() / recording->recorded_areas());
      run_areas_ = std::clamp<size_t>(kRunBytes / per_area, 1, kMaxRunAreas);
    }
    // Nothing after a stop is ever listed.
    if (recording->stopped()) end_ = std::min(end_, first + recording->recorded_areas());
    done_[first] = std::move(recording);
    ready_.notify_all();
  }
}

void AreaPipeline::Write() {
  for (;;) {
    std::unique_ptr<AreaRecording> recording;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      queued_.wait(hold, [this] { return quit_ || !to_write_.empty(); });
      if (quit_ || to_write_.empty()) return;
      recording = std::move(to_write_.front());
      to_write_.pop_front();
      writing_ = true;
    }
    recording->ReplayText(lists_);
    Written(std::move(recording), /*by_writer=*/true);
  }
}

void AreaPipeline::Written(std::unique_ptr<AreaRecording> recording, bool by_writer) {
  recording->Clear();
  std::lock_guard<std::mutex> hold(mutex_);
  if (by_writer) writing_ = false;
  --in_flight_;
  free_.push_back(std::move(recording));
  room_.notify_all();
  written_.notify_all();
}

std::unique_ptr<AreaRecording> AreaPipeline::TakeReady(size_t index) {
  std::unique_lock<std::mutex> hold(mutex_);
  ready_.wait(hold, [this, index] { return done_[index] != nullptr; });
  return std::move(done_[index]);
}

void AreaPipeline::WaitWriterIdle() {
  std::unique_lock<std::mutex> hold(mutex_);
  written_.wait(hold, [this] { return to_write_.empty() && !writing_; });
}

void AreaPipeline::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    quit_ = true;
    to_write_.clear();
  }
  room_.notify_all();
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  if (writer_.joinable()) writer_.join();
}

// An area too large to record: written now, on this thread, straight into
// the lists, once the writer has written every area before it.
void AreaPipeline::WriteInTurn(const ListedArea& area) {
  consumer_events_.CheckInterrupt();
  WaitWriterIdle();
  AreaOutput out;
  out.settings = &section_;
  DescriptionReader reader(&consumer_context_, &consumer_events_);
  if (skip_locks_) reader.SkipSharedLocks();
  WriteAreaBlock(consumer_context_, lists_, area.number, area.name, out, reader);
}

void AreaPipeline::Run() {
  size_t index = 0;
  while (index < areas_.size()) {
    std::unique_ptr<AreaRecording> recording = TakeReady(index);
    recording->ReplayEvents(consumer_events_);
    recording->AddTotals(lists_);
    size_t first_unrecorded = recording->first() + recording->recorded_areas();
    index = recording->first() + recording->count();
    if (recording->recorded_areas() == 0) {
      Written(std::move(recording), /*by_writer=*/false);
    } else {
      std::lock_guard<std::mutex> hold(mutex_);
      to_write_.push_back(std::move(recording));
      queued_.notify_one();
    }
    for (size_t i = first_unrecorded; i < index; ++i) WriteInTurn(areas_[i]);
  }
  WaitWriterIdle();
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
