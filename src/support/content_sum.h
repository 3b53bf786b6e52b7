#ifndef FELM_SUPPORT_CONTENT_SUM_H_
#define FELM_SUPPORT_CONTENT_SUM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace felm {

// A file's content told by its size and a 64-bit hash of its bytes
// (XXH3-64 of the xxHash library, seed 0). Unlike a file's device, inode or
// time, it stays the same through a copy, a restore from a backup or a
// share mounted again, and changes with any byte of the file.
struct ContentSum {
  int64_t size = -1;  // -1: not known
  uint64_t hash = 0;
  bool known() const { return size >= 0; }
  bool operator==(const ContentSum&) const = default;
};

// The sum of bytes that come in pieces, in order.
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;

  void Reset();
  void Update(const void* data, size_t size);
  // The sum of the bytes so far; more may follow.
  ContentSum Sum() const;
  int64_t size() const { return size_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  int64_t size_ = 0;
};

ContentSum SumOfBytes(std::string_view bytes);

// A 128-bit sum (XXH3-128), for inputs that must never pass for one
// another: at 64 bits, among the many sums a site keeps from run to run,
// a collision would go unseen.
struct WideSum {
  uint64_t high = 0;
  uint64_t low = 0;
  bool operator==(const WideSum&) const = default;
  std::string Hex() const;
  // False for anything but 32 hexadecimal digits.
  static bool FromHex(std::string_view hex, WideSum* sum);
};

// A wide sum taken piece by piece. Every text and number added is framed
// (its length first), so that two different runs of pieces never run
// together into the same bytes.
class WideSumBuilder {
 public:
  WideSumBuilder();
  ~WideSumBuilder();
  WideSumBuilder(const WideSumBuilder&) = delete;
  WideSumBuilder& operator=(const WideSumBuilder&) = delete;

  void Reset();
  void AddBytes(const void* data, size_t size);  // unframed: a file's content
  void AddNumber(uint64_t value);
  void AddText(std::string_view text);
  WideSum Sum() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The sum of a file's bytes from its start, taken from the blocks its file
// variable reads or writes anyway (DosFile::Observe): bytes that come again
// count once, and bytes after a gap not at all until TallyRest.
class ContentTally : public ByteObserver {
 public:
  void Reset() { hasher_.Reset(); }
  void Bytes(int64_t offset, const char* data, size_t size) override;
  // The bytes from the file's start that are in the sum.
  int64_t counted() const { return hasher_.size(); }
  ContentSum Sum() const { return hasher_.Sum(); }

 private:
  ContentHasher hasher_;
};

// Reads what `tally` has not counted of the open `file` up to its end, so
// that the tally holds the whole file; the file's position is then its
// end. Failures are left pending in the file's IoStatus.
// REQUIRES: `file` is observed by `tally`.
void TallyRest(DosFile& file, const ContentTally& tally);

}  // namespace felm

#endif  // FELM_SUPPORT_CONTENT_SUM_H_
