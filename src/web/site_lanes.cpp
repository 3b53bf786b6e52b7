#include "web/site_lanes.h"

namespace felm {

SiteLanes::SiteLanes(int lanes, std::vector<int> thread_of_lane, size_t batch_bytes, Work work,
                     ThreadStarter* starter)
    : lanes_(lanes),
      batch_bytes_(batch_bytes),
      work_(std::move(work)),
      filling_(std::make_unique<SiteBatch>()) {
  for (size_t lane = 0; lane < thread_of_lane.size(); ++lane) {
    size_t thread = static_cast<size_t>(thread_of_lane[lane]);
    if (thread >= lanes_of_thread_.size()) lanes_of_thread_.resize(thread + 1);
    lanes_of_thread_[thread].push_back(static_cast<int>(lane));
  }
  queues_.resize(lanes_of_thread_.size());
  // A process limit can refuse threads; then every lane runs here, which
  // needs all of them or none.
  threads_.reserve(lanes_of_thread_.size());
  for (size_t thread = 0; thread < lanes_of_thread_.size(); ++thread) {
    std::thread started;
    if (!starter->Start([this, thread] { Serve(thread); }, &started)) {
      EndThreads(/*drop=*/true);
      return;
    }
    threads_.push_back(std::move(started));
  }
}

void SiteLanes::HandOn() {
  if (filling_->calls.empty()) return;
  filling_->number = handed_on_++;
  if (threads_.empty()) {
    for (int lane = 0; lane < lanes_; ++lane) work_(lane, *filling_);
    filling_->Clear();
    return;
  }
  std::unique_lock<std::mutex> hold(mutex_);
  room_.wait(hold, [this] { return in_flight_ < kMaxInFlight; });
  Slot* slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slots_.push_back(std::make_unique<Slot>());
    slot = slots_.back().get();
    slot->batch = std::make_unique<SiteBatch>();
  }
  std::swap(slot->batch, filling_);  // the slot's old batch is empty
  slot->threads_left = threads_.size();
  ++in_flight_;
  for (std::deque<Slot*>& queue : queues_) queue.push_back(slot);
  queued_.notify_all();
}

void SiteLanes::HandOver(std::unique_ptr<SiteBatch>* batch) {
  HandOn();
  // The batch goes on in place of the one being filled, which is empty.
  std::swap(filling_, *batch);
  HandOn();
  std::swap(filling_, *batch);
}

void SiteLanes::Serve(size_t thread) {
  std::deque<Slot*>& queue = queues_[thread];
  for (;;) {
    Slot* slot;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      queued_.wait(hold, [&] { return dropping_ || ending_ || !queue.empty(); });
      if (dropping_ || queue.empty()) return;
      slot = queue.front();
      queue.pop_front();
    }
    for (int lane : lanes_of_thread_[thread]) work_(lane, *slot->batch);
    Release(slot);
  }
}

void SiteLanes::Release(Slot* slot) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (--slot->threads_left > 0) return;
  slot->batch->Clear();
  free_.push_back(slot);
  --in_flight_;
  room_.notify_all();
}

void SiteLanes::Finish() {
  HandOn();
  EndThreads(/*drop=*/false);
}

void SiteLanes::Stop() {
  EndThreads(/*drop=*/true);
  filling_->Clear();
}

void SiteLanes::EndThreads(bool drop) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ending_ = true;
    if (drop) dropping_ = true;
    queued_.notify_all();
  }
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  std::lock_guard<std::mutex> hold(mutex_);
  for (std::deque<Slot*>& queue : queues_) queue.clear();
  free_.clear();
  for (std::unique_ptr<Slot>& slot : slots_) {
    slot->batch->Clear();
    free_.push_back(slot.get());
  }
  in_flight_ = 0;
  ending_ = false;
  dropping_ = false;
}

}  // namespace felm
