#include "support/content_sum.h"

// The state lives in this program's own memory, so that running out of it
// takes the one path every allocation takes.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>
#if FELM_XXHASH_DISPATCH
// The same sums, by the widest vector unit the machine has: the calls
// below become the library's dispatching ones.
#include <xxh_x86dispatch.h>
#endif

#include <algorithm>
#include <vector>

namespace felm {

struct ContentHasher::State {
  XXH3_state_t xxh;
};

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) {
  XXH3_INITSTATE(&state_->xxh);
  Reset();
}

ContentHasher::~ContentHasher() = default;

void ContentHasher::Reset() {
  XXH3_64bits_reset(&state_->xxh);
  size_ = 0;
}

void ContentHasher::Update(const void* data, size_t size) {
  if (size == 0) return;
  XXH3_64bits_update(&state_->xxh, data, size);
  size_ += static_cast<int64_t>(size);
}

ContentSum ContentHasher::Sum() const {
  return ContentSum{size_, static_cast<uint64_t>(XXH3_64bits_digest(&state_->xxh))};
}

ContentSum SumOfBytes(std::string_view bytes) {
  return ContentSum{static_cast<int64_t>(bytes.size()),
                    static_cast<uint64_t>(XXH3_64bits(bytes.data(), bytes.size()))};
}

void ContentTally::Bytes(int64_t offset, const char* data, size_t size) {
  const int64_t end = offset + static_cast<int64_t>(size);
  const int64_t counted = hasher_.size();
  if (offset > counted || end <= counted) return;
  const size_t skip = static_cast<size_t>(counted - offset);
  hasher_.Update(data + skip, size - skip);
}

void TallyRest(DosFile& file, const ContentTally& tally) {
  const int64_t size = file.Size();
  if (tally.counted() >= size) return;
  if (file.Position() != tally.counted()) file.Seek(tally.counted());
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(size - tally.counted(), 1 << 16)));
  while (file.ReadBlock(buffer.data(), buffer.size()) > 0) {
  }
}

}  // namespace felm
