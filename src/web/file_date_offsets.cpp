/*
 * Finds the UTC offset of DOS dates and keeps it per day, so that most lookups need no call to the
 * clock. Offset fills a day's slot on first use and AppendDate formats with the result; SetClock
 * empties the table, since its offsets belong to the old clock.
 */
#include "web/file_date_offsets.h"

#include "web/web_ids.h"

namespace felm {

void FileDateOffsets::SetClock(Clock* clock) {
  if (clock == clock_) return;
  clock_ = clock;
  for (std::unique_ptr<Block>& block : blocks_) block.reset();
}

int FileDateOffsets::Offset(DosDateTime date) {
  if (clock_ == nullptr) return 0;
  LocalDateTime local = LocalFromDosDateTime(date);
  uint32_t day = static_cast<uint32_t>(date) >> 16;
  // The date 2024-03-15 has the high word 22639, so it uses slot 111 of block 88.
  std::unique_ptr<Block>& block = blocks_[day / kBlockDays];
  if (!block) {
    block = std::make_unique<Block>();
    block->fill(kUnknown);
  }
  int16_t& slot = (*block)[day % kBlockDays];
  if (slot == kUnknown) {
    LocalDateTime first = local;
    first.hour = 0;
    first.minute = 0;
    first.second = 0;
    LocalDateTime last = local;
    last.hour = 23;
    last.minute = 59;
    last.second = 59;
    int at_first = clock_->UtcOffsetMinutes(first);
    int at_last = clock_->UtcOffsetMinutes(last);
    // Offsets beyond a day are no time zone's; AppendRfc3339Text holds
    // them to one.
    bool fits = at_first > kChangesThatDay && at_first <= INT16_MAX;
    // An offset that would collide with the two marker values or overflow the slot is stored as a
    // changing day, and so is asked for each time.
    slot = at_first == at_last && fits ? static_cast<int16_t>(at_first) : kChangesThatDay;
  }
  if (slot != kChangesThatDay) return slot;
  return clock_->UtcOffsetMinutes(local);
}

void FileDateOffsets::AppendDate(DosDateTime date, std::string* out) {
  AppendRfc3339Text(LocalFromDosDateTime(date), Offset(date), out);
}

}  // namespace felm
