#include "platform/worker_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/refusing_thread_starter.h"

namespace felm {
namespace {

// What one round of calls saw: how often each index came, and on which
// threads.
struct Round {
  explicit Round(size_t count) : calls(count) {}
  std::vector<std::atomic<int>> calls;
  std::mutex mutex;
  std::set<std::thread::id> threads;

  void Call(size_t i) {
    calls[i].fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> hold(mutex);
    threads.insert(std::this_thread::get_id());
  }
};

struct CrewCase {
  const char* what;
  int helpers;
  int refused;  // the refused start, from 1; 0: none
  bool later_too;
  int threads_given;  // helpers the crew gets
};

// Every index comes exactly once in every round, however many of the
// crew's threads the system gives; the crew works with those it got, and
// the caller alone when it got none. A refused thread is never asked for
// again.
TEST(WorkerCrewTest, EveryCallOnceWithTheThreadsGiven) {
  const CrewCase cases[] = {
      {"no helpers", 0, 0, true, 0},
      {"all given", 3, 0, true, 3},
      {"first refused", 3, 1, true, 0},
      {"second refused", 3, 2, true, 1},
      {"last refused", 3, 3, true, 2},
      {"only the first refused", 3, 1, false, 0},
      {"only the second refused", 3, 2, false, 1},
  };
  for (const CrewCase& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingThreadStarter starter(c.refused, c.later_too);
    WorkerCrew crew(c.helpers, &starter);
    for (size_t count : {size_t{1000}, size_t{2}, size_t{0}, size_t{1}, size_t{357}}) {
      Round round(count);
      crew.Run(count, [&round](size_t i) { round.Call(i); });
      // Every call has returned when Run does.
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(round.calls[i].load(), 1) << i;
      EXPECT_LE(round.threads.size(), static_cast<size_t>(c.threads_given) + 1);
      if (c.threads_given == 0 || count < 2) {
        EXPECT_LE(round.threads.size(), 1u);
        if (count > 0) {
          EXPECT_EQ(*round.threads.begin(), std::this_thread::get_id());
        }
      }
    }
    EXPECT_EQ(starter.started(), c.threads_given);
    EXPECT_EQ(starter.starts(), c.refused == 0 ? c.helpers : std::min(c.helpers, c.refused));
  }
}

// The threads are started at the first round of more than one call, not
// before: a crew that only ever gets single calls costs no thread.
TEST(WorkerCrewTest, NoThreadUntilThereIsWorkToShare) {
  RefusingThreadStarter starter(0);
  {
    WorkerCrew crew(2, &starter);
    crew.Run(1, [](size_t) {});
    crew.Run(0, [](size_t) {});
    EXPECT_EQ(starter.starts(), 0);
    crew.Run(5, [](size_t) {});
    EXPECT_EQ(starter.starts(), 2);
  }
  // A crew never used starts none and ends at once.
  WorkerCrew idle(4, &starter);
  EXPECT_EQ(starter.starts(), 2);
}

}  // namespace
}  // namespace felm
