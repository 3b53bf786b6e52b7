#include "driver/config_search.h"

#include "support/paths.h"
#include "support/probe.h"

namespace felm {

std::vector<std::string> PathDirectories(const std::string& path_value) {
  bool dos_list = path_value.find_first_of(";\\") != std::string::npos;
  char separator = dos_list ? ';' : ':';
  std::vector<std::string> directories;
  size_t start = 0;
  while (start <= path_value.size()) {
    size_t end = path_value.find(separator, start);
    if (end == std::string::npos) end = path_value.size();
    if (end > start) directories.push_back(path_value.substr(start, end - start));
    start = end + 1;
  }
  return directories;
}

std::string SearchPath(FileSystem& files, IoStatus& io, const std::string& name,
                       const std::string& path_value) {
  if (ProbeFile(files, io, name)) return name;
  for (const std::string& directory : PathDirectories(path_value)) {
    std::string candidate = AddBackslash(directory) + name;
    if (ProbeFile(files, io, candidate)) return candidate;
  }
  return "";
}

}  // namespace felm
