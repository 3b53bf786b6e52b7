#ifndef FELM_DRIVER_CHECK_STEPS_H_
#define FELM_DRIVER_CHECK_STEPS_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/check_report.h"
#include "driver/run_state.h"
#include "list_run/area_pass.h"

// The steps of a section as the configuration check takes them: each works
// out and reports what the run's step would do, reading only, and tells the
// run's warnings with the run's texts.
namespace felm {

// What a check keeps from step to step.
struct CheckState {
  explicit CheckState(CheckReport* r) : report(r) {}
  CheckReport* report;
  // Areas whose header and description files the planned compaction
  // writes anew: the lists are counted as the compaction leaves them.
  std::set<uint32_t> rewritten_areas;
  // The section (from 1) and the line that last set each keyword.
  struct Origin {
    int section = 0;
    std::string line;
  };
  std::map<std::string, Origin, std::less<>> origins;
  // Areas whose directories --files compared, each once per check.
  std::set<uint32_t> files_compared;
  // The files the run's moves put into a download area so far (this
  // section's and the earlier ones'), as upper-case host paths: the run's
  // own, never "not listed".
  std::set<std::string> moved_files;
  // Regular files of compared areas that no entry names and no move so far
  // put there: a later section's move may still claim one, so they are
  // told only after the last section (CheckUnlistedFiles).
  struct UnlistedFile {
    uint32_t area = 0;
    std::string name;       // as the directory's listing has it
    std::string directory;  // the area's, as FILES.RA has it
    std::string key;        // upper-case host path, as in moved_files
  };
  std::vector<UnlistedFile> unlisted;
};

// Tells which settings of the section come from an earlier section's lines
// ("ARCHIVER zip (from section 1)"), and notes this section's own lines for
// the sections after it.
void CheckCarriedSettings(RunState& run);

// What RunCompactionStep would change; turns COMPRESS_FILEBASE off as it
// does.
void CheckCompactionStep(RunState& run);

// The lists, the figures of their areas, the archiver's command lines and
// the moves of one section with at least one area.
void CheckListSteps(RunState& run, const std::vector<ListedArea>& areas);

// With --files: compares each listed area's directory with its header
// records (files missing or of another size, files no entry names, but for
// the lists and archives the moves put there), one warning per finding,
// and counts the findings per area. Reads only. The files no entry names
// wait in CheckState::unlisted for CheckUnlistedFiles.
// REQUIRES: CheckArchiveSteps has noted the section's moves.
void CheckAreaFiles(RunState& run, const std::vector<ListedArea>& areas);

// After the last section: tells the files that no entry names and that no
// section's move puts into their area, one warning each, counted per area.
void CheckUnlistedFiles(RunState& run);

// The archiver and the moves of RunArchiveSteps, with the settings they
// carry to the next section.
void CheckArchiveSteps(RunState& run);

}  // namespace felm

#endif  // FELM_DRIVER_CHECK_STEPS_H_
