#ifndef FELM_PLATFORM_WORKER_CREW_H_
#define FELM_PLATFORM_WORKER_CREW_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread_starter.h"

namespace felm {

// A few threads that help the calling thread through a numbered set of
// independent calls, kept from one set to the next. The threads are
// started at the first set; where the system refuses one, the crew works
// with those it got, or the caller works alone.
class WorkerCrew {
 public:
  // Up to `helpers` threads beside the caller, from `starter`; none for 0.
  explicit WorkerCrew(int helpers, ThreadStarter* starter = &SystemThreads())
      : wanted_(helpers), starter_(starter) {}
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  // Calls job(i) once for every i below `count`, in no set order, on the
  // calling thread and the crew's; returns when every call has returned.
  // `job` must not throw.
  void Run(size_t count, const std::function<void(size_t)>& job);

 private:
  void Start();
  void Serve(uint64_t seen);
  void Drain(const std::function<void(size_t)>& job, size_t count);

  int wanted_;
  ThreadStarter* starter_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  // The set in progress; a new round number wakes the crew.
  const std::function<void(size_t)>* job_ = nullptr;
  size_t count_ = 0;
  uint64_t round_ = 0;
  // Threads done with this round: the caller waits for all of them, so
  // that no thread is still on a set when the next one starts.
  size_t done_ = 0;
  size_t crew_size_ = 0;
  bool stop_ = false;
  std::atomic<size_t> next_{0};
  std::vector<std::thread> threads_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_WORKER_CREW_H_
