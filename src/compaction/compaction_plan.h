#ifndef FELM_COMPACTION_COMPACTION_PLAN_H_
#define FELM_COMPACTION_COMPACTION_PLAN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "compaction/compaction_context.h"

namespace felm {

// What the compaction would do to one area.
struct AreaCompactionPlan {
  uint32_t area = 0;
  std::string name;
  int64_t entries = 0;  // header records now
  int64_t removed = 0;  // entries marked deleted and not locked
  // Entries that stay but whose description gets another place in the
  // description file.
  int64_t moved = 0;
  int64_t text_bytes = 0;        // the description file now
  int64_t text_bytes_after = 0;  // and as the compaction writes it
  bool rewrite = false;          // header and description files written anew
  bool index_rebuilt = false;    // only the index file replaced
  bool files_missing = false;    // a missing area file is created empty
  // Bytes of a torn record behind the header file's last whole one, left
  // out of the new header file.
  int64_t torn_bytes = 0;
  // Why the compaction leaves the area alone (an area file under two
  // spellings); empty when it takes the area.
  std::string left_alone;

  bool changes() const {
    return rewrite || index_rebuilt || files_missing || torn_bytes > 0 || !left_alone.empty();
  }
};

// What the compaction would do to the whole file base.
struct FileBaseCompactionPlan {
  int64_t areas = 0;                        // the areas it would look at
  std::vector<AreaCompactionPlan> changed;  // those it would change
  // A switch a run cut short left unfinished; the compaction completes it
  // first.
  bool unfinished_switch = false;

  int64_t removed() const;
  int64_t moved() const;
  int64_t bytes_freed() const;
};

// Works out what CompactFileBase would change, reading the file base only:
// no file is created, locked, written or renamed. The areas and the
// decisions are the compaction's own (IsCompactedArea, IsRemovedEntry,
// StaysInPlace). Stops the program where the compaction would stop before
// it changes anything: CheckFileBase, a failed read.
FileBaseCompactionPlan PlanFileBaseCompaction(CompactionContext& context,
                                              const std::string& files_ra_path,
                                              const std::string& file_base_directory);

}  // namespace felm

#endif  // FELM_COMPACTION_COMPACTION_PLAN_H_
