/*
 * Splits a PATH value in one pass, after choosing the separator from the whole text.
 */
#include "support/path_list.h"

namespace felm {

std::vector<std::string> PathDirectories(const std::string& path_value) {
  bool dos_list = path_value.find_first_of(";\\") != std::string::npos;
  char separator = dos_list ? ';' : ':';
  std::vector<std::string> directories;
  size_t start = 0;
  while (start <= path_value.size()) {
    size_t end = path_value.find(separator, start);
    if (end == std::string::npos) end = path_value.size();
    // Empty items are skipped, so "C:\UTIL;" gives one directory.
    if (end > start) directories.push_back(path_value.substr(start, end - start));
    start = end + 1;
  }
  return directories;
}

}  // namespace felm
