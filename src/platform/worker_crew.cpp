/*
 * Deals a set's indices to the caller and the crew from one atomic counter. Run publishes the set
 * under the mutex with a new round number, then takes indices itself. Each thread in Serve does
 * the same, and the last one done wakes the caller.
 */
#include "platform/worker_crew.h"

namespace felm {

WorkerCrew::~WorkerCrew() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerCrew::Start() {
  started_ = true;
  threads_.reserve(static_cast<size_t>(wanted_));
  for (int i = 0; i < wanted_; ++i) {
    std::thread thread;
    // `seen` is taken before Run raises the round, so a thread slow to reach its first wait still
    // joins that set.
    if (!starter_->Start([this, seen = round_] { Serve(seen); }, &thread)) break;
    threads_.push_back(std::move(thread));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  crew_size_ = threads_.size();
}

void WorkerCrew::Run(size_t count, const std::function<void(size_t)>& job) {
  if (!started_ && wanted_ > 0 && count > 1) Start();
  if (threads_.empty() || count < 2) {
    for (size_t i = 0; i < count; ++i) job(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    done_ = 0;
    ++round_;
  }
  wake_.notify_all();
  Drain(job, count);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return done_ == crew_size_; });
  job_ = nullptr;
}

void WorkerCrew::Serve(uint64_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    const std::function<void(size_t)>* job = job_;
    size_t count = count_;
    lock.unlock();
    Drain(*job, count);
    lock.lock();
    if (++done_ == crew_size_) finished_.notify_one();
  }
}

void WorkerCrew::Drain(const std::function<void(size_t)>& job, size_t count) {
  // Relaxed order is enough: the counter only deals out indices, while the mutex hands over the
  // job and its results.
  for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) job(i);
}

}  // namespace felm
