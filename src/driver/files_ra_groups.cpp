#include "driver/files_ra_groups.h"

#include "radata/files_ra.h"
#include "support/probe.h"

namespace felm {

std::vector<AreaGroups> FilesRaGroups::Load() {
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
  while (ReadFileArea(file, &record)) {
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
