#ifndef FELM_PLATFORM_REPLACE_FILE_H_
#define FELM_PLATFORM_REPLACE_FILE_H_

#include <string>

namespace felm {

// Puts the finished file `from` in the place of `to` in one step (rename),
// host paths both. Returns 0 or an errno value.
//  - A `to` that is a symbolic link stays a link: the file it finally names
//    is replaced. When that lies on another file system, `from` is first
//    copied beside it under a hidden temporary name.
//  - The new file takes the old one's permission bits and group, and its
//    owner where the process may set it, so that whoever could read the old
//    list (a web server's group) can read the new one.
int ReplaceKeepingPlace(const std::string& from, const std::string& to);

}  // namespace felm

#endif  // FELM_PLATFORM_REPLACE_FILE_H_
