#include "archive/archiver_search.h"

#include "errors/host_place.h"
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
    // A host directory is joined the host's way, so that the name the
    // messages show is one path (/usr/bin/zip, not /usr/bin\zip). Both
    // joins keep whole names: a PATH directory may be longer than a DOS path.
    std::string candidate;
    if (directory.back() == ':') candidate = directory + name;
    else if (directory.front() == '/') candidate = (directory.back() == '/' ? directory : directory + "/") + name;
    else candidate = JoinPath(directory, name);
    if (IsPlainFile(files, candidate)) return candidate;
  }
  return "";
}

std::string WhereArchiverWasSought(FileSystem& files, const std::string& name,
                                   const std::string& path_value) {
  std::string text = "looked for " + HostPlace(files, name);
  std::vector<std::string> directories = PathDirectories(path_value);
  if (directories.empty()) return text + "; PATH names no directory";
  text += " and in the PATH directories ";
  for (size_t i = 0; i < directories.size(); ++i) {
    if (i > 0) text += ", ";
    text += HostPlace(files, directories[i]);
  }
  return text;
}

}  // namespace felm
