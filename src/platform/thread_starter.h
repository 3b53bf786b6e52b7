#ifndef FELM_PLATFORM_THREAD_STARTER_H_
#define FELM_PLATFORM_THREAD_STARTER_H_

#include <functional>
#include <thread>

namespace felm {

// Where the run's threads come from. The system may refuse one (a process
// limit, little address space left); whoever asked then goes on with the
// threads it got, or on its own thread, and writes the same output.
class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;
  // Runs `body` on a new thread, held in `*thread`. Returns false when no
  // thread is to be had: `body` is not run and `*thread` is left as it was.
  // REQUIRES: `*thread` is not joinable.
  virtual bool Start(std::function<void()> body, std::thread* thread) = 0;
};

// The system's threads; std::system_error from std::thread is a refusal.
ThreadStarter& SystemThreads();

}  // namespace felm

#endif  // FELM_PLATFORM_THREAD_STARTER_H_
