#ifndef FELM_DRIVER_OUTPUT_DIRECTORIES_H_
#define FELM_DRIVER_OUTPUT_DIRECTORIES_H_

#include <string>

#include "platform/file_system.h"

namespace felm {

// The directory a list is written to, for the directory check: the name cut
// back to its last separator, with the program's directory put in front of a
// name that has no separator.
std::string ListDirectory(const std::string& list_name, const std::string& program_directory);

// The check passes for an existing directory and for a drive root such as
// C:\ (three characters or fewer).
bool OutputDirectoryExists(FileSystem& files, const std::string& directory);

// The program's own directory, ending in a separator.
std::string ProgramDirectory(const std::string& program_path);

}  // namespace felm

#endif  // FELM_DRIVER_OUTPUT_DIRECTORIES_H_
