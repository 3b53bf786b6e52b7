#include "web/site_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/refusing_thread_starter.h"

namespace felm {
namespace {

// What each lane saw: the batches' numbers and texts in the order it got
// them, and the threads it ran on.
struct LaneLog {
  std::mutex mutex;
  std::vector<std::vector<uint64_t>> numbers;
  std::vector<std::string> texts;
  std::vector<std::set<std::thread::id>> threads;

  explicit LaneLog(int lanes)
      : numbers(static_cast<size_t>(lanes)),
        texts(static_cast<size_t>(lanes)),
        threads(static_cast<size_t>(lanes)) {}

  void Take(int lane, const SiteBatch& batch) {
    std::string text;
    for (const SiteCall& call : batch.calls) {
      text.append(batch.Text(call.text_at, call.text_length));
      text.push_back('|');
    }
    std::lock_guard<std::mutex> hold(mutex);
    size_t at = static_cast<size_t>(lane);
    numbers[at].push_back(batch.number);
    texts[at].append(text);
    threads[at].insert(std::this_thread::get_id());
  }
};

// Adds one call with `text`; with a batch size of one byte each call is a
// batch of its own.
void AddCall(SiteLanes& lanes, const std::string& text) {
  SiteBatch& batch = lanes.batch();
  SiteCall call;
  call.text_length = text.size();
  call.text_at = batch.Keep(text);
  batch.calls.push_back(call);
  lanes.Filled();
}

struct LanesCase {
  const char* what;
  int lanes;
  std::vector<int> thread_of_lane;
  int refused;  // the refused start, from 1; 0: none
  bool later_too;
  bool own_threads;  // the lanes on threads of their own
};

// Every lane gets every batch once, in the order they were filled, with
// its text, also where lanes share a thread; the lanes run on the threads
// they were given, or, when any of those is refused, all of them on the
// caller's thread: a lane is never left without a thread while others
// have one.
TEST(SiteLanesTest, EveryLaneGetsEveryBatchInOrder) {
  const LanesCase cases[] = {
      {"a thread each", 4, {0, 1, 2, 3}, 0, true, true},
      {"no threads asked for", 4, {}, 0, true, false},
      {"first refused", 4, {0, 1, 2, 3}, 1, true, false},
      {"third refused", 4, {0, 1, 2, 3}, 3, true, false},
      {"only the last refused", 4, {0, 1, 2, 3}, 4, false, false},
      {"one lane", 1, {0}, 0, true, true},
      {"five lanes on two threads", 5, {1, 0, 0, 1, 0}, 0, true, true},
      {"five lanes on two, the second refused", 5, {1, 0, 0, 1, 0}, 2, false, false},
      {"all lanes on one thread", 3, {0, 0, 0}, 0, true, true},
  };
  for (const LanesCase& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingThreadStarter starter(c.refused, c.later_too);
    LaneLog log(c.lanes);
    std::string expected;
    {
      SiteLanes lanes(
          c.lanes, c.thread_of_lane, /*batch_bytes=*/1,
          [&log](int lane, const SiteBatch& batch) { log.Take(lane, batch); }, &starter);
      for (int i = 0; i < 200; ++i) {
        std::string text = "call " + std::to_string(i);
        AddCall(lanes, text);
        expected += text + "|";
      }
      lanes.Finish();
      // Once finished, every batch has been worked through.
      for (int lane = 0; lane < c.lanes; ++lane) {
        SCOPED_TRACE(lane);
        size_t at = static_cast<size_t>(lane);
        std::lock_guard<std::mutex> hold(log.mutex);
        EXPECT_EQ(log.texts[at], expected);
        ASSERT_EQ(log.numbers[at].size(), 200u);
        for (size_t n = 0; n < 200; ++n) EXPECT_EQ(log.numbers[at][n], n);
        ASSERT_EQ(log.threads[at].size(), 1u);
        EXPECT_EQ(*log.threads[at].begin() != std::this_thread::get_id(), c.own_threads);
      }
      // After Finish the caller's thread takes whatever comes.
      AddCall(lanes, "late");
      lanes.Finish();
      std::lock_guard<std::mutex> hold(log.mutex);
      for (int lane = 0; lane < c.lanes; ++lane) {
        size_t at = static_cast<size_t>(lane);
        EXPECT_EQ(log.texts[at], expected + "late|");
        EXPECT_EQ(log.numbers[at].back(), 200u);
        EXPECT_TRUE(log.threads[at].count(std::this_thread::get_id()));
      }
    }
    int threads = 0;
    for (int thread : c.thread_of_lane) threads = std::max(threads, thread + 1);
    EXPECT_EQ(starter.starts(), c.refused == 0 ? threads : c.refused);
  }
}

// A slow lane holds the caller back: only a few batches are ever in
// flight, so the memory stays small however far the caller could run
// ahead.
TEST(SiteLanesTest, FewBatchesInFlight) {
  std::atomic<uint64_t> filled{0};
  std::atomic<uint64_t> most_ahead{0};
  {
    SiteLanes lanes(2, {0, 1}, /*batch_bytes=*/1, [&](int lane, const SiteBatch& batch) {
      if (lane != 0) return;
      // Batches filled beyond this one, the one being filled included.
      uint64_t ahead = filled.load() - batch.number;
      if (ahead > most_ahead.load()) most_ahead.store(ahead);
      std::this_thread::yield();
    });
    for (int i = 0; i < 300; ++i) {
      filled.fetch_add(1);
      AddCall(lanes, "x");
    }
    lanes.Finish();
  }
  // The batches handed on and not yet worked through, and the one being
  // filled.
  EXPECT_LE(most_ahead.load(), 3u + 1u);
}

// Stop drops the batch being filled: a Finish after it (the site's end
// after a stop) works nothing through.
TEST(SiteLanesTest, StopDropsWhatIsLeft) {
  std::atomic<int> worked{0};
  SiteLanes lanes(3, {0, 1, 2}, /*batch_bytes=*/1 << 20,
                  [&worked](int, const SiteBatch&) { worked.fetch_add(1); });
  AddCall(lanes, "never handed on");
  lanes.Stop();
  lanes.Stop();
  lanes.Finish();
  EXPECT_EQ(worked.load(), 0);
}

}  // namespace
}  // namespace felm
