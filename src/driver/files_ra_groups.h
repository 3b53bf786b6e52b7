#ifndef FELM_DRIVER_FILES_RA_GROUPS_H_
#define FELM_DRIVER_FILES_RA_GROUPS_H_

#include "config/area_groups.h"
#include "driver/run_state.h"

namespace felm {

// The group fields of FILES.RA for the group keywords of FELM.CFG, read
// once per run at the first group line (at most 65,535 areas). A missing
// FILES.RA stops the program.
class FilesRaGroups : public AreaGroupSource {
 public:
  explicit FilesRaGroups(RunState* run) : run_(run) {}
  const std::vector<AreaGroups>& Load() override;

 private:
  std::vector<AreaGroups> Read();

  RunState* run_;
  bool loaded_ = false;
  std::vector<AreaGroups> table_;
};

}  // namespace felm

#endif  // FELM_DRIVER_FILES_RA_GROUPS_H_
