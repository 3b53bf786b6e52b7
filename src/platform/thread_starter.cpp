/*
 * Hands out one process-wide starter that runs each body on a std::thread and turns the
 * std::system_error of a refused thread into false.
 */
#include "platform/thread_starter.h"

#include <system_error>

namespace felm {

namespace {

class SystemThreadStarter : public ThreadStarter {
 public:
  bool Start(std::function<void()> body, std::thread* thread) override {
    try {
      *thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
};

}  // namespace

ThreadStarter& SystemThreads() {
  static SystemThreadStarter starter;
  return starter;
}

}  // namespace felm
