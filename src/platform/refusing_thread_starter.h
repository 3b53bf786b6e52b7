#ifndef FELM_PLATFORM_REFUSING_THREAD_STARTER_H_
#define FELM_PLATFORM_REFUSING_THREAD_STARTER_H_

#include <atomic>

#include "platform/thread_starter.h"

namespace felm {

// Threads for tests: the system's, except that the `refused`-th start
// (counted from 1) is refused, and with `later_too` every start after it,
// as a process limit refuses them. 0 refuses none.
class RefusingThreadStarter : public ThreadStarter {
 public:
  explicit RefusingThreadStarter(int refused, bool later_too = true)
      : refused_(refused), later_too_(later_too) {}

  bool Start(std::function<void()> body, std::thread* thread) override {
    int start = ++starts_;
    if (refused_ > 0 && (start == refused_ || (later_too_ && start > refused_))) return false;
    ++started_;
    return SystemThreads().Start(std::move(body), thread);
  }

  int starts() const { return starts_; }    // asked for
  int started() const { return started_; }  // given
 private:
  int refused_;
  bool later_too_;
  std::atomic<int> starts_{0};
  std::atomic<int> started_{0};
};

}  // namespace felm

#endif  // FELM_PLATFORM_REFUSING_THREAD_STARTER_H_
