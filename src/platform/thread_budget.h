#ifndef FELM_PLATFORM_THREAD_BUDGET_H_
#define FELM_PLATFORM_THREAD_BUDGET_H_

#include "platform/thread_starter.h"

namespace felm {

// The threads one run keeps busy at once, decided once at its start from
// the cores it may use (UsableCores) and handed down to every part that
// starts threads, with where they come from. Each part takes its share
// here, so that the parts that run together stay within the budget: the
// pipelined list pass with the web site's lanes, or, each on its own, the
// search index's last step and the removal of a tree. The calling thread
// and the writer of the pipelined pass are not counted: they hand the text
// on and wait, for the workers, the disk or the site's lanes.
class ThreadBudget {
 public:
  // One thread, the caller's: nothing runs beside it.
  ThreadBudget() = default;
  // REQUIRES: threads >= 1.
  explicit ThreadBudget(int threads, ThreadStarter* starter = &SystemThreads())
      : threads_(threads), starter_(starter) {}

  int threads() const { return threads_; }
  ThreadStarter* starter() const { return starter_; }

  // Helpers beside the calling thread for work that runs alone, in at
  // most `most` threads, the caller's included: none on one core.
  int Helpers(int most) const;
  // The threads of the web site's lanes while the pipelined pass runs
  // (at most `lanes`): all the budget but two workers, and at least two,
  // so that on a budget of two they and one worker are three; 0, the lanes
  // worked through on the calling thread, on a budget of one.
  int SiteThreads(int lanes) const;
  // The pipelined pass's workers, up to four: what the site's threads
  // (`site_threads`) leave, at least one; 0, the one-thread pass, on a
  // budget of one.
  int PassWorkers(int site_threads) const;

 private:
  int threads_ = 1;
  ThreadStarter* starter_ = &SystemThreads();
};

}  // namespace felm

#endif  // FELM_PLATFORM_THREAD_BUDGET_H_
