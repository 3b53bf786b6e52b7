#ifndef FELM_TESTING_CASE_FILES_H_
#define FELM_TESTING_CASE_FILES_H_

#include <dirent.h>
#include <strings.h>

#include <string>
#include <vector>

#include "testing/test_host.h"

namespace felm::testing {

// The entries of the directory `relative` that match `name` ignoring case.
inline std::vector<std::string> CaseVariants(const TestHost& host, const std::string& relative,
                                             const std::string& name) {
  std::vector<std::string> found;
  DIR* dir = opendir(host.Path(relative).c_str());
  if (dir == nullptr) return found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) found.push_back(entry->d_name);
  }
  closedir(dir);
  return found;
}

// `relative` ("a/b/c") spelt as the disk spells it, each component matched
// ignoring case; a component without a match, and all after it, as written.
inline std::string DiskSpelling(const TestHost& host, const std::string& relative) {
  std::string result;
  size_t start = 0;
  bool matched = true;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    if (matched) {
      std::vector<std::string> variants = CaseVariants(host, result.empty() ? "." : result, part);
      if (variants.empty()) {
        matched = false;
      } else {
        part = variants.front();
      }
    }
    result += (result.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return result;
}

}  // namespace felm::testing

#endif  // FELM_TESTING_CASE_FILES_H_
