#ifndef FELM_TESTING_FDB_WORK_FILES_H_
#define FELM_TESTING_FDB_WORK_FILES_H_

#include <dirent.h>

#include <string>

#include "radata/fdb_switch.h"
#include "testing/case_files.h"
#include "testing/test_host.h"

namespace felm::testing {

// Whether a compaction's temporary files or its switch marker stand in the
// file base at `fdb` (relative to the test's directory, without a trailing
// "/"), in any case.
inline bool HasFdbWorkFiles(const TestHost& host, const std::string& fdb) {
  if (host.Exists(DiskSpelling(host, fdb + "/HDR/COMPRESS.MRK"))) return true;
  const std::pair<FdbKind, const char*> directories[] = {
      {FdbKind::kHeader, "/HDR"}, {FdbKind::kIndex, "/IDX"}, {FdbKind::kText, "/TXT"}};
  for (const auto& [kind, directory] : directories) {
    DIR* dir = opendir(host.Path(DiskSpelling(host, fdb + directory)).c_str());
    if (dir == nullptr) continue;
    bool found = false;
    while (dirent* entry = readdir(dir))
      found = found || FdbWorkFiles::IsWorkFileName(kind, entry->d_name);
    closedir(dir);
    if (found) return true;
  }
  return false;
}

}  // namespace felm::testing

#endif  // FELM_TESTING_FDB_WORK_FILES_H_
