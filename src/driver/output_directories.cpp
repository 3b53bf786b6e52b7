#include "driver/output_directories.h"

#include "support/file_helpers.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {

std::string ListDirectory(const std::string& list_name, const std::string& program_directory) {
  std::string directory = list_name;
  if (!HasPathSeparator(directory)) directory = program_directory + directory;
  directory = Cut(directory, kTextCapacity);
  size_t last = LastSeparator(directory);
  return last == std::string::npos ? std::string() : directory.substr(0, last + 1);
}

bool OutputDirectoryExists(FileSystem& files, const std::string& directory) {
  return directory.size() <= 3 || IsDirectory(files, directory);
}

// The whole directory, not cut to a DOS length: the program may live deep
// in the host's tree.
std::string ProgramDirectory(const std::string& program_path) {
  size_t end = program_path.find_last_of("\\/:");
  std::string directory = end == std::string::npos ? "" : program_path.substr(0, end + 1);
  if (directory.empty() || directory.back() == ':') directory += '\\';
  return directory;
}

}  // namespace felm
