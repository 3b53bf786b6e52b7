#include "platform/thread_budget.h"

#include <algorithm>

namespace felm {

namespace {

constexpr int kMaxPassWorkers = 4;
constexpr int kLeastSiteThreads = 2;

}  // namespace

int ThreadBudget::Helpers(int most) const { return std::max(0, std::min(threads_, most) - 1); }

int ThreadBudget::SiteThreads(int lanes) const {
  // Two workers come first where the budget allows: with fewer the lanes
  // wait for the pass. The lanes are most of the work: below a budget of
  // four the site still gets two threads, since with one a core stays idle
  // while the writer waits for room.
  if (threads_ <= 1 || lanes <= 0) return 0;
  return std::min(lanes, std::max(kLeastSiteThreads, threads_ - 2));
}

int ThreadBudget::PassWorkers(int site_threads) const {
  if (threads_ <= 1) return 0;
  return std::clamp(threads_ - site_threads, 1, kMaxPassWorkers);
}

}  // namespace felm
