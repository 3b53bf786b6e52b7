#include "archive/archive_steps.h"

#include "archive/compress_list.h"
#include "archive/move_lists.h"

namespace felm {

void RunArchiveSteps(ArchiveContext& context, ArchiveState& state, RunSection& section,
                     std::string& destination) {
  if (!section.archiver.empty()) {
    CompressList(context, state, section, ListKind::kAllfiles);
  } else {
    // A section that packs nothing must not move an archive found for an
    // earlier section, nor keep its list back as if it were packed.
    state.archiver_found = false;
  }
  section.fdb_area_valid = !destination.empty();
  state.moving_row = 14;
  MoveAllfilesList(context, state, section, destination);
  if (section.want_new_files && state.archiver_found) {
    CompressList(context, state, section, ListKind::kNewfiles);
  }
  state.moving_row = 14;
  MoveNewfilesList(context, state, section, destination);
}

}  // namespace felm
