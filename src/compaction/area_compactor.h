#ifndef FELM_COMPACTION_AREA_COMPACTOR_H_
#define FELM_COMPACTION_AREA_COMPACTOR_H_

#include <array>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <vector>

#include "compaction/compaction_batch.h"
#include "compaction/compaction_context.h"
#include "compaction/description_window.h"
#include "platform/dos_file.h"
#include "radata/fdb.h"
#include "radata/fdb_switch.h"
#include "support/content_sum.h"

namespace felm {

// Compacts the file database of one area. The area's header, index and
// description files are held under the deny-all sharing mode throughout
// (created empty when missing), and:
// - an area already as the compaction leaves it keeps its header and
//   description files untouched; its index file is replaced only when the
//   rebuilt one differs;
// - otherwise new header, description and index files are written beside
//   the old ones without the entries marked deleted (and not locked), every
//   description copied whole in header order and every pointer set to it,
//   and they replace the old files in the switch of the batch the area
//   joins (compaction_batch.h), which then holds the area's files.
// Stops the program on every failed file operation and on an area it cannot
// compact without losing something.
class AreaCompactor {
 public:
  // `text_buffer` holds description files read whole (DescriptionWindow).
  AreaCompactor(CompactionContext* context, const FdbWorkFiles* names, CompactionBatch* batch,
                std::vector<char>* text_buffer, uint32_t area);
  void Run();

 private:
  struct Findings {
    bool rewrite = false;     // header and description files must change
    bool index_same = false;  // the index file already holds the rebuilt bytes
  };

  // False, with a warning, when one of the area's files is a symbolic link.
  bool NoAreaFileIsLink();
  void OpenAreaFile(DosFile& file, FdbKind kind);
  void OpenTemporary(DosFile& file, FdbKind kind);
  // After an open that failed for too many open files: true when the batch
  // was switched to make room, with the files of `step` opened again.
  bool SwitchedForDescriptors(std::initializer_list<DosFile*> step);
  void CountRecords();
  // Reads header records [first, first + count) into block_.
  void ReadBlock(int64_t count);
  void WriteIndexBlock(const std::vector<FdbIndex>& records);
  // Compares the next index records with the old index file; false once
  // they differ.
  bool IndexMatches(const std::vector<FdbIndex>& records);
  Findings Inspect();
  // The most the area's temporary files can take.
  int64_t NewBytesAtMost() const;
  FdbSwitchPlan Rewrite();
  // New header and/or index files of the whole records as they stand.
  FdbSwitchPlan RewriteRecords(bool header, bool index);
  // Closes a finished temporary file and enters its size in the plan.
  void Finish(DosFile& file, FdbKind kind, FdbSwitchPlan* plan);
  // Hands the area's files and plan to the batch.
  void Park(const FdbSwitchPlan& plan);

  CompactionContext* context_;
  const FdbWorkFiles* names_;
  CompactionBatch* batch_;
  std::vector<char>* text_buffer_;
  uint32_t area_;
  // Before the files they watch, so that they outlive them: a file closed
  // on the way out of a stop still passes its last bytes on.
  std::array<ContentTally, 3> old_tallies_;  // by FdbKind: the area's files as read
  std::array<ContentTally, 3> new_tallies_;  // by FdbKind: the temporary files
  // The area's own files, handed to the batch when the area changes.
  std::unique_ptr<DosFile> header_owned_, index_owned_, text_owned_;
  DosFile& header_;
  DosFile& index_;
  DosFile& text_;
  DosFile new_header_, new_index_, new_text_;
  std::unique_ptr<DescriptionWindow> window_;
  int64_t record_count_ = 0;
  int64_t text_size_ = 0;
  int64_t index_size_ = 0;
  int64_t torn_bytes_ = 0;  // behind the last whole header record
  std::vector<FdbHeader> block_;
  std::vector<uint8_t> old_index_block_;
  std::array<FileStamp, 3> old_stamps_{};  // by FdbKind
};

// True for an entry the compaction removes: deleted and not locked.
bool IsRemovedEntry(const FdbHeader& header);

// True for an entry the compaction can leave as it stands: not removed, and
// its description at `offset`, where the one before it ends, inside the
// description file of `text_size` bytes. The first entry that is not makes
// the compaction rewrite the area's header and description files.
bool StaysInPlace(const FdbHeader& header, int64_t offset, int64_t text_size);

}  // namespace felm

#endif  // FELM_COMPACTION_AREA_COMPACTOR_H_
