#ifndef FELM_WEB_SITE_LANES_H_
#define FELM_WEB_SITE_LANES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ordered_hand_over.h"
#include "platform/thread_starter.h"
#include "radata/fdb.h"

namespace felm {

// One call the pass gave the web site, with what the site's own thread
// worked out for it, so that the lanes need nothing but the call.
struct SiteCall {
  enum class Kind : uint8_t { kAreaStarts, kEntry, kAreaEnds };
  Kind kind = Kind::kEntry;
  bool is_new = false;  // kEntry: the entry counts as new
  uint32_t area = 0;    // the area's number
  // kEntry: the entry's place in its area (from 1) and in the whole
  // listing (from 0). kAreaStarts: the area's board group and its place
  // among the areas with a page (from 0).
  uint32_t index = 0;
  uint32_t ordinal = 0;
  // kEntry: which entry of its name in its area it is (from 1).
  uint32_t occurrence = 0;
  int64_t files = 0;  // kAreaEnds: the area's totals
  int64_t bytes = 0;
  FdbHeader record{};
  // In SiteBatch::text: the entry's file name or the area's name, and the
  // entry's description.
  size_t name_at = 0;
  size_t name_length = 0;
  size_t text_at = 0;
  size_t text_length = 0;
  // kEntry: its download link (CP437), none when empty.
  size_t link_at = 0;
  size_t link_length = 0;
};

// Calls in the order they came, their texts side by side.
struct SiteBatch {
  std::vector<SiteCall> calls;
  std::string text;
  uint64_t number = 0;  // batches are numbered from 0 in the order they came

  std::string_view Text(size_t at, size_t length) const {
    return std::string_view(text).substr(at, length);
  }
  size_t Keep(std::string_view bytes) {
    size_t at = text.size();
    text.append(bytes);
    return at;
  }
  void Clear() {
    calls.clear();
    text.clear();
  }
};

// The site's work in lanes: each lane takes every batch, in order, on a
// thread the lanes share with few others or none, while the caller fills
// the next batch. The lanes keep apart (each writes files of its own), so
// they never wait for each other; the caller waits only when a few batches
// are already in flight, which keeps memory small. Without threads (none
// asked for, or one of them refused) each batch is worked through, lane
// after lane, on the caller's thread.
class SiteLanes {
 public:
  using Work = std::function<void(int lane, const SiteBatch& batch)>;

  // `thread_of_lane[lane]`, from 0, is the thread that works `lane`; a
  // thread of several lanes works each batch through them in lane order.
  // Empty: no threads.
  // REQUIRES: thread_of_lane is empty or has `lanes` entries, and its
  // threads are numbered without gaps.
  SiteLanes(int lanes, std::vector<int> thread_of_lane, size_t batch_bytes, Work work,
            ThreadStarter* starter = &SystemThreads());
  ~SiteLanes() { Stop(); }
  SiteLanes(const SiteLanes&) = delete;
  SiteLanes& operator=(const SiteLanes&) = delete;

  // The batch being filled; hand it on with Filled() after each call.
  SiteBatch& batch() { return *filling_; }
  // Hands the batch on once it is full.
  void Filled() {
    if (filling_->text.size() >= batch_bytes_ || filling_->calls.size() >= kMaxCalls) HandOn();
  }
  // Hands on the batch being filled, then `*batch` as it is (filled
  // elsewhere, numbered here); `*batch` comes back empty.
  void HandOver(std::unique_ptr<SiteBatch>* batch);
  // Hands on what is left and waits until every lane has worked through
  // every batch. The lanes' threads end; later batches are worked through
  // on the caller's thread.
  void Finish();
  // Drops the batches not yet worked through; the threads end once their
  // current batch is done. Safe to call more than once.
  void Stop();

 private:
  static constexpr size_t kMaxCalls = 1024;
  static constexpr size_t kMaxInFlight = 3;

  static std::vector<std::vector<int>> LanesOfThread(const std::vector<int>& thread_of_lane);
  void HandOn();
  void Serve(int thread);
  void EndThreads(bool drop);

  int lanes_;
  size_t batch_bytes_;
  Work work_;
  std::unique_ptr<SiteBatch> filling_;
  uint64_t handed_on_ = 0;  // batches so far
  std::vector<std::vector<int>> lanes_of_thread_;
  // Each thread is a reader of its own, side by side with the others; a
  // batch is free again once every thread has worked it through.
  OrderedHandOver<std::unique_ptr<SiteBatch>> hand_over_;
  bool threaded_ = false;  // the batches go to the threads
};

}  // namespace felm

#endif  // FELM_WEB_SITE_LANES_H_
