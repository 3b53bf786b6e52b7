#ifndef FELM_PLATFORM_ORDERED_HAND_OVER_H_
#define FELM_PLATFORM_ORDERED_HAND_OVER_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/thread_starter.h"

namespace felm {

// Hands items from producer threads to reader threads in a set order,
// through a fixed number of places, so that however far the producers
// could run ahead the memory stays bounded.
//
// Places are numbered from 0 in the order the producers claim them; a
// producer fills its place when it likes, and every reader takes every
// place in number order, one at a time. A reader may follow another: it
// takes a place only once that one is done with it (a stage after a
// stage); readers that follow none take each place side by side. A place
// is free again once every reader is done with it, and a producer claims
// place n only once place n - places is free.
//
// Close ends the hand-over once the readers have every claimed place;
// Stop ends it now on both sides, dropping whatever is not yet taken, so
// that a failure or a stop on either side never leaves the other waiting.
// The threads it starts (Start) are its own and end with it.
//
// The bookkeeping only; OrderedHandOver below keeps the items.
class HandOverOrder {
 public:
  // For no reader to follow.
  static constexpr int kFirst = -1;

  // `places` items may be claimed and not yet done with by every reader.
  // `follows[r]` is the reader that reader r follows, or kFirst; there are
  // as many readers as entries.
  // REQUIRES: places >= 1; a reader follows one of a lower number.
  HandOverOrder(size_t places, std::vector<int> follows, ThreadStarter* starter);
  // Stops, then waits for the threads.
  ~HandOverOrder();
  HandOverOrder(const HandOverOrder&) = delete;
  HandOverOrder& operator=(const HandOverOrder&) = delete;

  size_t places() const { return places_; }

  // Runs `body` on a thread of the hand-over's own, from the starter.
  // Returns false when the system refuses it: whether to go on with the
  // threads started so far is the caller's to decide.
  bool Start(std::function<void()> body);
  size_t threads() const { return threads_.size(); }
  // Waits for the threads started so far to end and forgets them.
  // REQUIRES: they end on their own, or Close or Stop has been called;
  // not called from one of them.
  void Join();

  // Waits for a free place and claims it as `*number`. `claim`, when
  // given, runs in between, while no other producer claims, so that what
  // the producer takes on with the place comes in the places' order; it
  // returns false when there is nothing left to take on, and no place is
  // claimed. Returns false without a place once the hand-over is closed
  // or stopped, or `claim` said so.
  bool Claim(uint64_t* number, const std::function<bool()>& claim = nullptr);
  // The item of claimed place `number` is ready for the readers.
  void Fill(uint64_t number);

  // Waits until reader `reader` may take its next place and gives its
  // number. Returns false once there is none to come (closed, and every
  // claimed place taken) or the hand-over is stopped.
  // REQUIRES: the reader is done with the place it took before.
  bool Take(int reader, uint64_t* number);
  // Reader `reader` is done with the place it took.
  void Done(int reader);
  // Waits until reader `reader` is done with places 0 to `count` - 1.
  // Returns false when stopped first.
  bool WaitDone(int reader, uint64_t count);

  // No more places are claimed; the readers take what has been claimed
  // and then hear of the end. Safe to call more than once.
  void Close();
  // Everything ends now: Claim, Take and WaitDone return false, also to
  // those waiting in them, and places not yet taken are dropped. A place
  // being filled or being read is finished by its thread and goes
  // nowhere. Safe to call more than once.
  void Stop();

 private:
  // Places every reader is done with: they are free again.
  uint64_t Released() const;
  void WakeAllReaders();

  const size_t places_;
  const std::vector<int> follows_;
  std::vector<std::vector<size_t>> followers_;  // per reader: the readers that follow it
  ThreadStarter* starter_;

  std::mutex mutex_;
  std::condition_variable room_;   // producers and WaitDone: a reader is done with a place
  // Per reader: a place is filled, or the reader it follows is done with
  // one. Each reader has its own, so that a stage is woken only when it
  // may go on, not by every place filled for the stage before it.
  std::vector<std::condition_variable> ready_;
  uint64_t claimed_ = 0;           // places claimed so far
  std::vector<bool> filled_;       // by place number modulo places_
  std::vector<uint64_t> done_;     // per reader: places it is done with
  int waiting_done_ = 0;           // threads in WaitDone
  bool closed_ = false;
  bool stopped_ = false;
  std::vector<std::thread> threads_;
};

// A hand-over with its items: `T` for each place, reused from one round
// of the places to the next (whoever claims a place finds in it what the
// last readers left there).
template <typename T>
class OrderedHandOver : public HandOverOrder {
 public:
  OrderedHandOver(size_t places, std::vector<int> follows,
                  ThreadStarter* starter = &SystemThreads())
      : HandOverOrder(places, std::move(follows), starter), items_(places) {}

  // The item of place `number`: the producer's between Claim and Fill,
  // then the readers' between Take and Done (readers side by side share
  // it, to read).
  T& Item(uint64_t number) { return items_[static_cast<size_t>(number % items_.size())]; }

 private:
  std::vector<T> items_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_ORDERED_HAND_OVER_H_
