/*
 * Coordinates producer and reader threads with counters under one mutex: how many places are
 * claimed, and how many each reader is done with. A place number goes through Claim, Fill, then
 * Take and Done per reader, and the slowest reader's count limits further claims. Waits re-check
 * their condition under the mutex, so a wake-up that comes to nothing is harmless.
 */
#include "platform/ordered_hand_over.h"

#include <algorithm>

namespace felm {

HandOverOrder::HandOverOrder(size_t places, std::vector<int> follows, ThreadStarter* starter)
    : places_(places),
      follows_(std::move(follows)),
      followers_(follows_.size()),
      starter_(starter),
      ready_(follows_.size()),
      filled_(places),
      done_(follows_.size()) {
  // Inverts follows_: {kFirst, 0, 0} gives followers_[0] = {1, 2}.
  for (size_t reader = 0; reader < follows_.size(); ++reader) {
    if (follows_[reader] != kFirst)
      followers_[static_cast<size_t>(follows_[reader])].push_back(reader);
  }
}

HandOverOrder::~HandOverOrder() {
  Stop();
  Join();
}

bool HandOverOrder::Start(std::function<void()> body) {
  std::thread thread;
  if (!starter_->Start(std::move(body), &thread)) return false;
  threads_.push_back(std::move(thread));
  return true;
}

void HandOverOrder::Join() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void HandOverOrder::WakeAllReaders() {
  for (std::condition_variable& ready : ready_) ready.notify_all();
}

uint64_t HandOverOrder::Released() const {
  // Without readers nothing holds a place, so Claim never waits for room.
  if (done_.empty()) return claimed_;
  return *std::min_element(done_.begin(), done_.end());
}

bool HandOverOrder::Claim(uint64_t* number, const std::function<bool()>& claim) {
  std::unique_lock<std::mutex> hold(mutex_);
  room_.wait(hold, [this] { return stopped_ || closed_ || claimed_ < Released() + places_; });
  if (stopped_ || closed_) return false;
  // Runs with mutex_ held, so `claim` must not call back into the hand-over; that would deadlock.
  if (claim && !claim()) return false;
  *number = claimed_++;
  filled_[static_cast<size_t>(*number % places_)] = false;
  return true;
}

void HandOverOrder::Fill(uint64_t number) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    filled_[static_cast<size_t>(number % places_)] = true;
  }
  // Followers need no wake-up here: their leader's Done brings it.
  for (size_t reader = 0; reader < follows_.size(); ++reader)
    if (follows_[reader] == kFirst) ready_[reader].notify_all();
}

bool HandOverOrder::Take(int reader, uint64_t* number) {
  size_t at = static_cast<size_t>(reader);
  int follows = follows_[at];
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    if (stopped_) return false;
    uint64_t next = done_[at];
    // The claimed_ test must guard the flag, which may be left from the round before: with 2
    // places, place 2 finds place 0's flag until it is claimed.
    if (next < claimed_ && filled_[static_cast<size_t>(next % places_)] &&
        (follows == kFirst || done_[static_cast<size_t>(follows)] > next)) {
      *number = next;
      return true;
    }
    // A place claimed but not yet filled is still waited for after Close.
    if (closed_ && next >= claimed_) return false;
    ready_[at].wait(hold);
  }
}

void HandOverOrder::Done(int reader) {
  size_t at = static_cast<size_t>(reader);
  bool room;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    uint64_t released = Released();
    // With counts {3, 3}, the first Done leaves the minimum at 3; the second makes it 4 and wakes
    // the producers.
    ++done_[at];
    // Of readers side by side only the last one done frees the place.
    room = Released() != released || waiting_done_ > 0;
  }
  if (room) room_.notify_all();
  for (size_t follower : followers_[at]) ready_[follower].notify_all();
}

bool HandOverOrder::WaitDone(int reader, uint64_t count) {
  size_t at = static_cast<size_t>(reader);
  std::unique_lock<std::mutex> hold(mutex_);
  ++waiting_done_;
  room_.wait(hold, [&] { return stopped_ || done_[at] >= count; });
  --waiting_done_;
  // A count already reached gives true even after Stop.
  return done_[at] >= count;
}

void HandOverOrder::Close() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    closed_ = true;
  }
  room_.notify_all();
  WakeAllReaders();
}

void HandOverOrder::Stop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopped_ = true;
  }
  room_.notify_all();
  WakeAllReaders();
}

}  // namespace felm
