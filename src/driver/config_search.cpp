/*
 * Tries the bare name before the PATH directories in their order, so a file in the current
 * directory hides one of the same name on PATH.
 */
#include "driver/config_search.h"

#include "support/paths.h"
#include "support/probe.h"

namespace felm {

std::string SearchPath(FileSystem& files, IoStatus& io, const std::string& name,
                       const std::string& path_value) {
  if (ProbeFile(files, io, name)) return name;
  for (const std::string& directory : PathDirectories(path_value)) {
    std::string candidate = JoinPath(directory, name);
    if (ProbeFile(files, io, candidate)) return candidate;
  }
  return "";
}

}  // namespace felm
