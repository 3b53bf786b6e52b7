#include "platform/ordered_hand_over.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/refusing_thread_starter.h"

namespace felm {
namespace {

// What a producer puts in a place: a run of consecutive values, as the
// pass claims runs of areas, and what the readers found.
struct ValueRun {
  uint64_t first = 0;
  uint64_t count = 0;
  // Per reader: set once that reader is done with the run, for the
  // readers that follow it to check.
  std::vector<std::atomic<bool>> seen;
};

struct OrderCase {
  const char* what;
  int producers;  // on threads of the hand-over's
  std::vector<int> follows;
  size_t places;
  bool reader_zero_here;  // reader 0 on the calling thread, as the pass's consumer
};

// Several producers claiming runs and filling them in any order, one
// producer on the calling thread, a reader followed by another (the pass:
// workers, the consumer, the writer) and readers side by side (the site's
// lanes): every reader gets every value once, in order, a reader that
// follows another only once that one is done with the place, and no
// producer claims a place before every reader is done with the place
// `places` before it.
TEST(OrderedHandOverTest, EveryReaderGetsEveryPlaceInOrderWithinTheBound) {
  const OrderCase cases[] = {
      {"workers, a consumer, a writer", 4, {HandOverOrder::kFirst, 0}, 10, true},
      {"one producer, lanes side by side", 1,
       {HandOverOrder::kFirst, HandOverOrder::kFirst, HandOverOrder::kFirst,
        HandOverOrder::kFirst},
       3, false},
      {"several producers, lanes side by side", 3,
       {HandOverOrder::kFirst, HandOverOrder::kFirst, HandOverOrder::kFirst}, 2, false},
      {"a chain of three stages", 2, {HandOverOrder::kFirst, 0, 1}, 4, true},
      {"one place", 3, {HandOverOrder::kFirst, 0, HandOverOrder::kFirst}, 1, false},
  };
  constexpr uint64_t kValues = 3000;
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    size_t readers = c.follows.size();
    OrderedHandOver<std::unique_ptr<ValueRun>> hand_over(c.places, c.follows);
    uint64_t next_value = 0;  // only in the claims
    // Per reader: places done with, noted just before Done.
    std::vector<std::atomic<uint64_t>> done(readers);
    std::mutex mutex;
    std::vector<std::string> faults;
    auto fault = [&](const std::string& text) {
      std::lock_guard<std::mutex> hold(mutex);
      faults.push_back(text);
    };
    std::vector<std::vector<uint64_t>> values(readers);
    auto produce = [&](uint64_t seed) {
      uint64_t first = 0;
      uint64_t count = 0;
      uint64_t place;
      while (hand_over.Claim(&place, [&] {
        if (next_value >= kValues) return false;
        first = next_value;
        count = std::min<uint64_t>(1 + (first + seed) % 7, kValues - first);
        next_value += count;
        return true;
      })) {
        for (size_t r = 0; r < readers; ++r) {
          if (place >= c.places && done[r].load() < place - c.places + 1)
            fault("place " + std::to_string(place) + " claimed before reader " +
                  std::to_string(r) + " was done with the one " + std::to_string(c.places) +
                  " before it");
        }
        std::unique_ptr<ValueRun>& run = hand_over.Item(place);
        if (!run) run = std::make_unique<ValueRun>();
        run->first = first;
        run->count = count;
        run->seen = std::vector<std::atomic<bool>>(readers);
        if ((place + seed) % 3 == 0) std::this_thread::yield();
        hand_over.Fill(place);
      }
    };
    auto read = [&](int reader) {
      size_t at = static_cast<size_t>(reader);
      int follows = c.follows[at];
      for (uint64_t place; hand_over.Take(reader, &place);) {
        ValueRun& run = *hand_over.Item(place);
        if (follows != HandOverOrder::kFirst && !run.seen[static_cast<size_t>(follows)].load())
          fault("reader " + std::to_string(reader) + " took place " + std::to_string(place) +
                " before the reader it follows was done with it");
        for (uint64_t v = run.first; v < run.first + run.count; ++v) values[at].push_back(v);
        if (place % 5 == static_cast<uint64_t>(reader)) std::this_thread::yield();
        run.seen[at].store(true);
        done[at].store(place + 1);
        hand_over.Done(reader);
      }
    };
    int first_thread_reader = c.reader_zero_here ? 1 : 0;
    for (int r = first_thread_reader; r < static_cast<int>(readers); ++r)
      ASSERT_TRUE(hand_over.Start([&read, r] { read(r); }));
    for (int p = 0; p < c.producers; ++p)
      ASSERT_TRUE(hand_over.Start([&produce, p] { produce(static_cast<uint64_t>(p)); }));
    if (c.reader_zero_here) {
      // The consumer knows when it has had everything, and closes.
      uint64_t place;
      uint64_t had = 0;
      while (had < kValues && hand_over.Take(0, &place)) {
        ValueRun& run = *hand_over.Item(place);
        for (uint64_t v = run.first; v < run.first + run.count; ++v) values[0].push_back(v);
        had = run.first + run.count;
        run.seen[0].store(true);
        done[0].store(place + 1);
        hand_over.Done(0);
      }
      hand_over.Close();
    } else {
      // The producers end when the values do; then the readers end.
      produce(99);
      hand_over.Close();
    }
    hand_over.Join();
    for (const std::string& text : faults) ADD_FAILURE() << text;
    for (size_t r = 0; r < readers; ++r) {
      SCOPED_TRACE(r);
      ASSERT_EQ(values[r].size(), kValues);
      for (uint64_t v = 0; v < kValues; ++v) ASSERT_EQ(values[r][v], v);
    }
  }
}

// Close: the readers still get every place claimed before it, filled
// before or after it, and then hear of the end; no place is claimed after
// it.
TEST(OrderedHandOverTest, CloseEndsTheReadersAfterTheLastClaimedPlace) {
  OrderedHandOver<int> hand_over(4, {HandOverOrder::kFirst, 0});
  std::vector<int> got[2];
  for (int reader : {0, 1}) {
    ASSERT_TRUE(hand_over.Start([&hand_over, &got, reader] {
      for (uint64_t place; hand_over.Take(reader, &place);) {
        got[reader].push_back(hand_over.Item(place));
        hand_over.Done(reader);
      }
    }));
  }
  uint64_t first;
  uint64_t second;
  ASSERT_TRUE(hand_over.Claim(&first));
  ASSERT_TRUE(hand_over.Claim(&second));
  hand_over.Item(first) = 10;
  hand_over.Fill(first);
  hand_over.Close();
  uint64_t late;
  EXPECT_FALSE(hand_over.Claim(&late));
  hand_over.Item(second) = 20;
  hand_over.Fill(second);
  hand_over.Join();
  for (int reader : {0, 1}) EXPECT_EQ(got[reader], (std::vector<int>{10, 20})) << reader;
  EXPECT_TRUE(hand_over.WaitDone(1, 2));
}

enum class Waiting { kProducerForRoom, kReaderForAPlace, kFollowerForItsLeader, kWaitDone };

struct StopCase {
  const char* what;
  Waiting waiting;
};

// What the thread of a case waits in, on a hand-over of two places and a
// reader followed by another; false is the answer it should get. The
// producer claims until nobody reads and the third claim waits.
bool WaitIn(OrderedHandOver<int>& hand_over, Waiting waiting, std::atomic<int>* claims) {
  uint64_t place;
  switch (waiting) {
    case Waiting::kProducerForRoom:
      while (hand_over.Claim(&place)) {
        ++*claims;
        hand_over.Fill(place);
      }
      return false;
    case Waiting::kReaderForAPlace:
      return hand_over.Take(0, &place);
    case Waiting::kFollowerForItsLeader:
      return hand_over.Take(1, &place);
    case Waiting::kWaitDone:
      return hand_over.WaitDone(0, 1);
  }
  return true;
}

// A stop from the other side ends a thread waiting on this side: a
// producer with every place taken up (the readers' side stopped), a
// reader with a place claimed and never filled (the producers' side
// stopped), a follower whose leader never gets done, a wait for a reader
// that never gets done. The places not yet taken are dropped. Nothing
// hangs.
TEST(OrderedHandOverTest, StopOnEitherSideEndsTheOther) {
  const StopCase cases[] = {
      {"producer waiting for room", Waiting::kProducerForRoom},
      {"reader waiting for a place", Waiting::kReaderForAPlace},
      {"follower waiting for its leader", Waiting::kFollowerForItsLeader},
      {"waiting for a reader to be done", Waiting::kWaitDone},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    OrderedHandOver<int> hand_over(2, {HandOverOrder::kFirst, 0});
    std::atomic<int> claims{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> answer{true};
    if (c.waiting != Waiting::kProducerForRoom) {
      uint64_t place;
      ASSERT_TRUE(hand_over.Claim(&place));
      if (c.waiting != Waiting::kReaderForAPlace) hand_over.Fill(place);
    }
    ASSERT_TRUE(hand_over.Start([&] {
      answer = WaitIn(hand_over, c.waiting, &claims);
      ended = true;
    }));
    if (c.waiting == Waiting::kProducerForRoom) {
      while (claims.load() < 2) std::this_thread::yield();
    }
    hand_over.Stop();
    hand_over.Stop();
    hand_over.Join();
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(answer.load());
    EXPECT_EQ(claims.load(), c.waiting == Waiting::kProducerForRoom ? 2 : 0);
    // Dropped: a filled place is not taken after a stop.
    uint64_t place;
    EXPECT_FALSE(hand_over.Take(0, &place));
    EXPECT_FALSE(hand_over.Claim(&place));
  }
}

// The threads come from the starter: a refused start runs nothing and
// says so; the threads given before it keep the hand-over going (or the
// caller stops them) and end with it. A refused thread is never asked for
// again by the hand-over itself.
TEST(OrderedHandOverTest, RefusedThreadRunsNothing) {
  struct RefusedCase {
    const char* what;
    int refused;
    bool later_too;
    std::vector<bool> given;  // per start
  };
  const RefusedCase cases[] = {
      {"none refused", 0, true, {true, true, true, true}},
      {"first refused", 1, true, {false, false, false, false}},
      {"third refused", 3, true, {true, true, false, false}},
      {"only the second refused", 2, false, {true, false, true, true}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingThreadStarter starter(c.refused, c.later_too);
    std::vector<std::atomic<int>> items(c.given.size());
    {
      // One reader per start, side by side; the producer here.
      OrderedHandOver<int> hand_over(
          2, std::vector<int>(c.given.size(), HandOverOrder::kFirst), &starter);
      std::vector<std::atomic<bool>> ran(c.given.size());
      for (size_t i = 0; i < c.given.size(); ++i) {
        int reader = static_cast<int>(i);
        EXPECT_EQ(hand_over.Start([&, reader] {
          ran[static_cast<size_t>(reader)] = true;
          for (uint64_t place; hand_over.Take(reader, &place);) {
            items[static_cast<size_t>(reader)] += hand_over.Item(place);
            hand_over.Done(reader);
          }
        }),
                  c.given[i])
            << i;
      }
      bool all = std::find(c.given.begin(), c.given.end(), false) == c.given.end();
      if (all) {
        for (int value = 1; value <= 10; ++value) {
          uint64_t place;
          ASSERT_TRUE(hand_over.Claim(&place));
          hand_over.Item(place) = value;
          hand_over.Fill(place);
        }
        hand_over.Close();
      } else {
        // As the site's lanes do: all or none.
        hand_over.Stop();
      }
      hand_over.Join();
      EXPECT_EQ(hand_over.threads(), 0u);
      for (size_t i = 0; i < c.given.size(); ++i) {
        EXPECT_EQ(ran[i].load(), c.given[i]) << i;
        EXPECT_EQ(items[i].load(), all ? 55 : 0) << i;
      }
    }
    EXPECT_EQ(starter.starts(), static_cast<int>(c.given.size()));
  }
}

}  // namespace
}  // namespace felm
