#ifndef FELM_TESTING_FDB_WORK_FILES_H_
#define FELM_TESTING_FDB_WORK_FILES_H_

#include <string>

#include "testing/test_host.h"

namespace felm::testing {

// Whether a compaction's temporary files or its switch marker stand in the
// file base at `fdb` (relative to the test's directory, without a trailing
// "/").
inline bool HasFdbWorkFiles(const TestHost& host, const std::string& fdb) {
  for (const char* name : {"/HDR/COMPRESS.HDR", "/IDX/COMPRESS.IDX", "/TXT/COMPRESS.TXT",
                           "/HDR/COMPRESS.MRK"}) {
    if (host.Exists(fdb + name)) return true;
  }
  return false;
}

}  // namespace felm::testing

#endif  // FELM_TESTING_FDB_WORK_FILES_H_
