#ifndef FELM_SUPPORT_PATHS_H_
#define FELM_SUPPORT_PATHS_H_

#include <string>
#include <string_view>

// DOS path texts. "\" and "/" are both separators here, so that host paths
// (RA=/srv/bbs/ra) work like DOS ones. Paths are cut to 79 characters.
namespace felm {

bool IsPathSeparator(char c);
// The path with "\" appended unless it ends in a separator or has 79 characters.
std::string AddBackslash(std::string_view path);
// `directory`, a backslash unless it ends in a separator, and `name`, both
// whole: for PATH searches, where a directory of the host may be longer
// than a DOS path and a cut name would be another file.
std::string JoinPath(std::string_view directory, std::string_view name);
// The path without one trailing separator.
std::string RemoveBackslash(std::string_view path);
// Up to and including the last separator or ":", at most 67 characters.
std::string DirectoryPart(std::string_view path);
// True when the text holds a separator.
bool HasPathSeparator(std::string_view path);
// Position of the last separator, or npos.
size_t LastSeparator(std::string_view path);

struct PathParts {
  std::string directory;  // at most 67
  std::string name;       // at most 8
  std::string extension;  // at most 4, with its "."
};
PathParts SplitPath(std::string_view path);

// Host paths, split at their last "/" whatever the DOS name was: the
// directory ("" for a bare name) and the last component.
std::string_view HostDirectory(std::string_view path);
std::string_view HostBaseName(std::string_view path);

}  // namespace felm

#endif  // FELM_SUPPORT_PATHS_H_
