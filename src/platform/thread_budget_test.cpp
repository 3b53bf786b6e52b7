#include "platform/thread_budget.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

// How a run's threads are split while the pipelined pass writes a web
// site: the pass's workers and the site's lane threads together stay
// within the budget from three threads on; on two the pass keeps one
// worker and the site two threads, the least that keeps two cores busy.
// `lanes` is what the site makes of the budget.
TEST(ThreadBudgetTest, PassAndSiteStayWithinTheBudget) {
  struct Split {
    int threads;
    int lanes;
    int site_threads;
    int workers;
  };
  const Split splits[] = {
      {1, 4, 0, 0},  {2, 4, 2, 1},  {3, 4, 2, 1},   {4, 6, 2, 2},
      {8, 8, 6, 2},  {10, 8, 8, 2}, {12, 8, 8, 4},  {15, 8, 8, 4},
      {64, 8, 8, 4},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(split.threads);
    ThreadBudget budget(split.threads);
    int site = budget.SiteThreads(split.lanes);
    EXPECT_EQ(site, split.site_threads);
    EXPECT_EQ(budget.PassWorkers(site), split.workers);
    if (split.threads >= 3) {
      EXPECT_LE(site + budget.PassWorkers(site), split.threads);
    }
  }
  // Without a site the pass takes up to four workers.
  EXPECT_EQ(ThreadBudget(1).PassWorkers(0), 0);
  EXPECT_EQ(ThreadBudget(2).PassWorkers(0), 2);
  EXPECT_EQ(ThreadBudget(4).PassWorkers(0), 4);
  EXPECT_EQ(ThreadBudget(8).PassWorkers(0), 4);
}

// Work that runs alone takes the whole budget up to its own limit, the
// calling thread included.
TEST(ThreadBudgetTest, HelpersBesideTheCaller) {
  EXPECT_EQ(ThreadBudget().Helpers(8), 0);
  EXPECT_EQ(ThreadBudget(1).Helpers(8), 0);
  EXPECT_EQ(ThreadBudget(3).Helpers(8), 2);
  EXPECT_EQ(ThreadBudget(15).Helpers(8), 7);
  EXPECT_EQ(ThreadBudget(15).Helpers(4), 3);
}

}  // namespace
}  // namespace felm
