#ifndef FELM_COMPACTION_COMPACTION_BATCH_H_
#define FELM_COMPACTION_COMPACTION_BATCH_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compaction/compaction_context.h"
#include "platform/dos_file.h"
#include "radata/fdb_switch.h"

namespace felm {

// An area whose new files are written under their temporary names, waiting
// for the switch of its batch. Its own files stay open, and locked, so that
// nobody changes them before the new ones take their place.
struct ParkedArea {
  FdbSwitchPlan plan;
  std::array<std::unique_ptr<DosFile>, 3> files;
};

// Gathers compacted areas and switches them together (FdbBatchSwitch), so
// that the syncing that makes a switch safe is paid once per batch rather
// than once per file. A batch is bounded in the new bytes it holds, so that
// the temporary files never take much disk space, in the areas it holds
// open, and by the free space on the disk.
class CompactionBatch {
 public:
  static constexpr int64_t kMaxBytes = 64 << 20;
  static constexpr size_t kMaxAreas = 200;
  // Descriptors left for everything but the batch's areas (three each):
  // the standard files, the run's locks, FELM.CFG, the log, FILES.RA, the
  // marker, the area at hand with its new files, and the switch's syncs.
  static constexpr int64_t kSpareDescriptors = 32;
  // What the temporary files must leave free on the disk.
  static constexpr int64_t kReserveBytes = 1 << 20;

  CompactionBatch(CompactionContext* context, const FdbWorkFiles* names);

  // Makes room for an area whose temporary files take at most `bytes`:
  // switches the areas gathered so far when the batch is full or the disk
  // could not hold the new files beside them. Stops the program when the
  // disk cannot hold them even then.
  void MakeRoom(uint32_t area, int64_t bytes);
  // REQUIRES: MakeRoom was called for the area.
  void Add(ParkedArea area);
  bool empty() const { return areas_.empty(); }
  // Switches the areas gathered so far and closes their files.
  void Switch();
  // Switches the rest; then the last switch is made durable.
  void Finish();
  // A temporary file made for an area of this batch (or the area at hand).
  void NoteWorkFile(const std::string& name) { unswitched_.push_back(name); }
  // Deletes the temporary files noted since the last switch began, on the
  // way out of a stop; a file already gone is no matter. Those of a batch
  // whose switch began stay: its marker may speak for them.
  void RemoveUnswitchedWorkFiles();

 private:
  CompactionContext* context_;
  const FdbWorkFiles* names_;
  FdbBatchSwitch switch_;
  std::vector<ParkedArea> areas_;
  int64_t bytes_ = 0;
  // The disk's free bytes when the batch began; -1 before that.
  int64_t free_at_start_ = -1;
  // At most kMaxAreas, fewer when the process may not open enough files.
  size_t max_areas_ = kMaxAreas;
  std::vector<std::string> unswitched_;
};

}  // namespace felm

#endif  // FELM_COMPACTION_COMPACTION_BATCH_H_
