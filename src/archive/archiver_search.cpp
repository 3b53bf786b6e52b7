#include "archive/archiver_search.h"

#include "support/file_helpers.h"
#include "support/path_list.h"
#include "support/paths.h"

namespace felm {

std::string FindArchiver(FileSystem& files, const std::string& name,
                         const std::string& path_value) {
  if (name.empty()) return "";
  if (IsPlainFile(files, name)) return name;
  for (const std::string& directory : PathDirectories(path_value)) {
    // A directory that ends in ":" is a drive's current directory (C:ARJ.EXE).
    std::string candidate = directory.back() == ':' ? directory + name : JoinPath(directory, name);
    if (IsPlainFile(files, candidate)) return candidate;
  }
  return "";
}

}  // namespace felm
