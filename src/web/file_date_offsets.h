#ifndef FELM_WEB_FILE_DATE_OFFSETS_H_
#define FELM_WEB_FILE_DATE_OFFSETS_H_

#include <cstdint>
#include <array>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "support/dates.h"

namespace felm {

// The board's file dates as RFC 3339 texts with the UTC offset the host's
// time zone gives them (the feeds' and the JSON files' dates). The time
// zone lookup is slow and a listing holds a million dates, so the offset is
// kept per day: a day whose first and last second share their offset has
// it all day; only the few days on which summer time begins or ends are
// looked up entry by entry. The table holds a small slot per DOS date, in
// blocks of 256 dates (about eight months) made as dates come into them,
// so its memory stays within 130 KB however many dates it meets, and a
// board of thirty years' files takes about 30 KB.
class FileDateOffsets {
 public:
  // REQUIRES: `clock`, when set, outlives this object. Without one every
  // offset is 0.
  explicit FileDateOffsets(Clock* clock = nullptr) : clock_(clock) {}

  // Takes another clock; the offsets kept so far are forgotten.
  void SetClock(Clock* clock);
  // How far the local time `date` is ahead of UTC, in minutes.
  int Offset(DosDateTime date);
  // "2024-03-15T12:30:44+01:00", fields out of range held to valid values
  // (AppendRfc3339Text), appended to `out`.
  void AppendDate(DosDateTime date, std::string* out);

 private:
  static constexpr int16_t kUnknown = INT16_MIN;
  static constexpr int16_t kChangesThatDay = INT16_MIN + 1;

  static constexpr size_t kBlockDays = 256;
  using Block = std::array<int16_t, kBlockDays>;

  Clock* clock_;
  // By the date's high word: its high byte picks the block.
  std::array<std::unique_ptr<Block>, (size_t{1} << 16) / kBlockDays> blocks_;
};

}  // namespace felm

#endif  // FELM_WEB_FILE_DATE_OFFSETS_H_
