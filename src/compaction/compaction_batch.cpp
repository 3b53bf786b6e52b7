/*
 * Collects areas whose new files are already written and puts them in place together. For each
 * area MakeRoom comes first and may switch the earlier ones, then Add takes the area over; Finish
 * switches the remainder. Each switch closes the areas' own files and resets the byte count and
 * the free space reading, so the next batch measures the disk anew.
 */
#include "compaction/compaction_batch.h"

#include <algorithm>

#include "support/text.h"

namespace felm {

CompactionBatch::CompactionBatch(CompactionContext* context, const FdbWorkFiles* names)
    : context_(context),
      names_(names),
      switch_(context->files, context->io, context->stops, names) {
  const int64_t limit = context->files->OpenFileLimit();
  if (limit > 0) {
    // Each area holds three files open: a limit of 256 gives (256 - 32) / 3 = 74 areas, and a very
    // low limit still gives one.
    const int64_t areas = (limit - kSpareDescriptors) / 3;
    max_areas_ = static_cast<size_t>(std::clamp<int64_t>(areas, 1, kMaxAreas));
  }
}

void CompactionBatch::MakeRoom(uint32_t area, int64_t bytes) {
  if (!areas_.empty() && (bytes_ + bytes > kMaxBytes || areas_.size() >= max_areas_)) Switch();
  // The free space is read once a batch; what the batch writes is counted
  // here, since a file system need not show it at once.
  auto fits = [&] {
    return free_at_start_ < 0 || free_at_start_ - bytes_ - bytes >= kReserveBytes;
  };
  // A reading that stays negative makes fits() true, so an unknown amount of free space does not
  // stop the run.
  if (free_at_start_ < 0 && areas_.empty())
    free_at_start_ = context_->files->FreeBytesAt(names_->Directory(FdbKind::kHeader));
  if (fits()) return;
  if (!areas_.empty()) {
    Switch();
    free_at_start_ = context_->files->FreeBytesAt(names_->Directory(FdbKind::kHeader));
    if (fits()) return;
  }
  context_->stops->DiskFull("Not enough disk space to compress area " + NumberText(area) + ": " +
                            NumberText(bytes + kReserveBytes) + " bytes needed, " +
                            NumberText(free_at_start_) + " free");
}

void CompactionBatch::Add(ParkedArea area) {
  for (FdbKind kind : kSwitchOrder) {
    if (area.plan.of(kind)) bytes_ += area.plan.size_of(kind);
  }
  areas_.push_back(std::move(area));
}

void CompactionBatch::RemoveUnswitchedWorkFiles() {
  for (const std::string& name : unswitched_) context_->files->Delete(name);
  unswitched_.clear();
}

void CompactionBatch::Switch() {
  unswitched_.clear();
  std::vector<FdbSwitchPlan> plans;
  plans.reserve(areas_.size());
  for (const ParkedArea& area : areas_) plans.push_back(area.plan);
  switch_.Switch(plans);
  for (ParkedArea& area : areas_) {
    for (std::unique_ptr<DosFile>& file : area.files) {
      file->Close();
      context_->Check(file->name());
    }
  }
  areas_.clear();
  bytes_ = 0;
  free_at_start_ = -1;
}

void CompactionBatch::Finish() {
  Switch();
  switch_.Finish();
}

}  // namespace felm
