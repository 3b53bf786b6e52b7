#include "platform/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace felm {
namespace {

// Empties the directory open at `fd` (which it closes) and returns the
// first errno.
int EmptyDirectory(int fd, int depth) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    int err = errno;
    close(fd);
    return err;
  }
  // With each name its type as the directory gives it (DT_UNKNOWN where
  // the file system keeps none): a site of many thousand files is removed
  // without one stat per file.
  std::vector<std::pair<std::string, unsigned char>> names;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name, entry->d_type);
  }
  int first = 0;
  for (const auto& [name, type] : names) {
    bool directory = type == DT_DIR;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (first == 0 && errno != ENOENT) first = errno;
        continue;
      }
      directory = S_ISDIR(st.st_mode);
    }
    if (directory) {
      // Deeper than any tree this program makes: a loop of bind mounts or
      // a hostile tree is not walked for ever.
      if (depth > 64) {
        if (first == 0) first = ELOOP;
        continue;
      }
      int child = openat(dirfd(dir), name.c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      int err = child < 0 ? errno : EmptyDirectory(child, depth + 1);
      if (err == 0 && unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0) err = errno;
      if (first == 0 && err != 0) first = err;
    } else if (unlinkat(dirfd(dir), name.c_str(), 0) != 0 && first == 0 && errno != ENOENT) {
      first = errno;
    }
  }
  closedir(dir);
  return first;
}

}  // namespace

int RemoveHostTree(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = EmptyDirectory(fd, 0);
  if (err == 0 && rmdir(path.c_str()) != 0) err = errno;
  return err;
}

}  // namespace felm
