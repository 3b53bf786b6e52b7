#include "web/site_lanes.h"

namespace felm {

SiteLanes::SiteLanes(int lanes, std::vector<int> thread_of_lane, size_t batch_bytes, Work work,
                     ThreadStarter* starter)
    : lanes_(lanes),
      batch_bytes_(batch_bytes),
      work_(std::move(work)),
      filling_(std::make_unique<SiteBatch>()),
      lanes_of_thread_(LanesOfThread(thread_of_lane)),
      hand_over_(kMaxInFlight, std::vector<int>(lanes_of_thread_.size(), HandOverOrder::kFirst),
                 starter) {
  // A process limit can refuse threads; then every lane runs here, which
  // needs all of them or none.
  for (size_t thread = 0; thread < lanes_of_thread_.size(); ++thread) {
    if (!hand_over_.Start([this, thread] { Serve(static_cast<int>(thread)); })) {
      EndThreads(/*drop=*/true);
      return;
    }
  }
  threaded_ = !lanes_of_thread_.empty();
}

std::vector<std::vector<int>> SiteLanes::LanesOfThread(const std::vector<int>& thread_of_lane) {
  std::vector<std::vector<int>> lanes_of_thread;
  for (size_t lane = 0; lane < thread_of_lane.size(); ++lane) {
    size_t thread = static_cast<size_t>(thread_of_lane[lane]);
    if (thread >= lanes_of_thread.size()) lanes_of_thread.resize(thread + 1);
    lanes_of_thread[thread].push_back(static_cast<int>(lane));
  }
  return lanes_of_thread;
}

void SiteLanes::HandOn() {
  if (filling_->calls.empty()) return;
  filling_->number = handed_on_++;
  uint64_t place;
  if (!threaded_ || !hand_over_.Claim(&place)) {
    for (int lane = 0; lane < lanes_; ++lane) work_(lane, *filling_);
    filling_->Clear();
    return;
  }
  std::unique_ptr<SiteBatch>& batch = hand_over_.Item(place);
  if (!batch) batch = std::make_unique<SiteBatch>();
  std::swap(batch, filling_);
  // What the lanes left in the place, worked through long ago.
  filling_->Clear();
  hand_over_.Fill(place);
}

void SiteLanes::HandOver(std::unique_ptr<SiteBatch>* batch) {
  HandOn();
  // The batch goes on in place of the one being filled, which is empty.
  std::swap(filling_, *batch);
  HandOn();
  std::swap(filling_, *batch);
}

void SiteLanes::Serve(int thread) {
  const std::vector<int>& lanes = lanes_of_thread_[static_cast<size_t>(thread)];
  for (uint64_t place; hand_over_.Take(thread, &place);) {
    const SiteBatch& batch = *hand_over_.Item(place);
    for (int lane : lanes) work_(lane, batch);
    hand_over_.Done(thread);
  }
}

void SiteLanes::Finish() {
  HandOn();
  EndThreads(/*drop=*/false);
}

void SiteLanes::Stop() {
  EndThreads(/*drop=*/true);
  filling_->Clear();
}

void SiteLanes::EndThreads(bool drop) {
  if (drop) {
    hand_over_.Stop();
  } else {
    hand_over_.Close();
  }
  hand_over_.Join();
  threaded_ = false;
}

}  // namespace felm
