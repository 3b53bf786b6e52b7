#include "driver/files_ra_groups.h"

#include "config/area_selection.h"
#include "radata/files_ra.h"
#include "support/probe.h"

namespace felm {

const std::vector<AreaGroups>& FilesRaGroups::Load() {
  // The board does not change FILES.RA under a running list job; reading it
  // for every group line of every section made long configurations slow.
  if (!loaded_) {
    table_ = Read();
    loaded_ = true;
  }
  return table_;
}

std::vector<AreaGroups> FilesRaGroups::Read() {
  std::string path = FilesRaPath(run_->board_directory);
  if (int code = ProbeFileCode(*run_->host.files, run_->io, path))
    run_->stops.FilesRaMissing(run_->board_directory,
                               Stops::HostProblem(*run_->host.files, path, code));
  DosFile file(run_->host.files, &run_->io);
  file.Assign(path);
  file.Reset(OpenMode::kRead);
  std::vector<AreaGroups> table;
  FileAreaRecord record;
  uint32_t area = 0;
  // No area lies beyond 65,535: the rest of a larger file is never read.
  while (area < AreaSelection::kMaxArea && ReadFileArea(file, &record)) {
    AreaGroups groups;
    groups.area = ++area;
    groups.groups = {record.group, record.alt_groups[0], record.alt_groups[1],
                     record.alt_groups[2]};
    table.push_back(groups);
  }
  file.Close();
  // A read error here is not reported; it must not linger for the list run.
  run_->io.Take();
  return table;
}

}  // namespace felm
