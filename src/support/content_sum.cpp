/*
 * Hashes content with the streaming XXH3 of xxHash, in 64 or 128 bits, and lets a file's own block
 * transfers feed the 64-bit sum. ContentHasher counts bytes beside the hash state, and
 * ContentTally reads that count as the offset of the next byte it needs. TallyRest only reads the
 * file; the bytes reach the tally through the file's observer.
 */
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

// Defaulted here, where State is complete, because unique_ptr cannot delete an incomplete type.
ContentHasher::~ContentHasher() = default;

void ContentHasher::Reset() {
  XXH3_64bits_reset(&state_->xxh);
  size_ = 0;
}

void ContentHasher::Update(const void* data, size_t size) {
  // A null pointer with size 0 therefore never reaches the library.
  if (size == 0) return;
  XXH3_64bits_update(&state_->xxh, data, size);
  size_ += static_cast<int64_t>(size);
}

ContentSum ContentHasher::Sum() const {
  return ContentSum{size_, static_cast<uint64_t>(XXH3_64bits_digest(&state_->xxh))};
}

std::string WideSum::Hex() const {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex(32, '0');
  // Digit i = 0 is the lowest of each half and lands at 15 or 31. Leading zeros stay: high 0 and
  // low 0x1f give thirty zeros, then "1f".
  for (int i = 0; i < 16; ++i) {
    hex[static_cast<size_t>(15 - i)] = kDigits[(high >> (4 * i)) & 15];
    hex[static_cast<size_t>(31 - i)] = kDigits[(low >> (4 * i)) & 15];
  }
  return hex;
}

bool WideSum::FromHex(std::string_view hex, WideSum* sum) {
  if (hex.size() != 32) return false;
  // Parsed aside, so that *sum keeps its old value when a later character is refused.
  WideSum parsed;
  for (size_t i = 0; i < 32; ++i) {
    char c = hex[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    uint64_t digit = static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    uint64_t& half = i < 16 ? parsed.high : parsed.low;
    half = (half << 4) | digit;
  }
  *sum = parsed;
  return true;
}

struct WideSumBuilder::State {
  XXH3_state_t xxh;
};

WideSumBuilder::WideSumBuilder() : state_(std::make_unique<State>()) {
  XXH3_INITSTATE(&state_->xxh);
  Reset();
}
WideSumBuilder::~WideSumBuilder() = default;

void WideSumBuilder::Reset() { XXH3_128bits_reset(&state_->xxh); }

void WideSumBuilder::AddBytes(const void* data, size_t size) {
  if (size > 0) XXH3_128bits_update(&state_->xxh, data, size);
}

void WideSumBuilder::AddNumber(uint64_t value) {
  unsigned char bytes[8];
  // Lowest byte first on every host, so the sum does not depend on byte order: 258 goes in as 2, 1
  // and six zeros.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  AddBytes(bytes, sizeof bytes);
}

void WideSumBuilder::AddText(std::string_view text) {
  AddNumber(text.size());
  AddBytes(text.data(), text.size());
}

WideSum WideSumBuilder::Sum() const {
  XXH128_hash_t hash = XXH3_128bits_digest(&state_->xxh);
  return WideSum{hash.high64, hash.low64};
}

ContentSum SumOfBytes(std::string_view bytes) {
  return ContentSum{static_cast<int64_t>(bytes.size()),
                    static_cast<uint64_t>(XXH3_64bits(bytes.data(), bytes.size()))};
}

void ContentTally::Bytes(int64_t offset, const char* data, size_t size) {
  const int64_t end = offset + static_cast<int64_t>(size);
  const int64_t counted = hasher_.size();
  // A block starting past the count would leave a gap, and one ending within it brings nothing
  // new. With 1000 bytes counted, 300 bytes at offset 900 skip 100 and add 200.
  if (offset > counted || end <= counted) return;
  const size_t skip = static_cast<size_t>(counted - offset);
  hasher_.Update(data + skip, size - skip);
}

void TallyRest(DosFile& file, const ContentTally& tally) {
  const int64_t size = file.Size();
  if (tally.counted() >= size) return;
  if (file.Position() != tally.counted()) file.Seek(tally.counted());
  // At least one byte, since the count is below the size here, and at most 65536.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(size - tally.counted(), 1 << 16)));
  while (file.ReadBlock(buffer.data(), buffer.size()) > 0) {
  }
}

}  // namespace felm
