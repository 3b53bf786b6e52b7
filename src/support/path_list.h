#ifndef FELM_SUPPORT_PATH_LIST_H_
#define FELM_SUPPORT_PATH_LIST_H_

#include <string>
#include <vector>

namespace felm {

// The directories of a PATH value. DOS lists are separated by ";": a value
// that holds a ";" or a backslash is one (so "C:\CFG" is one directory);
// any other value is taken as a host list separated by ":".
std::vector<std::string> PathDirectories(const std::string& path_value);

}  // namespace felm

#endif  // FELM_SUPPORT_PATH_LIST_H_
