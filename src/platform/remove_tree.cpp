#include "platform/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/worker_crew.h"

namespace felm {
namespace {

// Threads that unlink at most, the caller's included: where the freed
// blocks are discarded as they are freed (ext4 mounted with discard), one
// unlink waits for the disk, and a few at a time take a fraction of the
// time; more gain nothing.
constexpr int kMaxRemovers = 8;
// A directory with fewer names is emptied by the caller alone: waking the
// crew would cost more than it saves.
constexpr size_t kNamesForCrew = 8;
// The result of a name that is a directory, to be emptied and removed by
// the walk itself after the other names.
constexpr int kIsDirectory = -1;

// Removes the directory's entry `name` unless it is a directory, seen
// through `dir_fd` so that a link is removed as a link. Returns 0, the
// errno, or kIsDirectory. `type` is the directory's d_type; only where the
// file system keeps none (DT_UNKNOWN) is one stat made.
int RemoveName(int dir_fd, const std::string& name, unsigned char type) {
  if (type == DT_DIR) return kIsDirectory;
  if (type == DT_UNKNOWN) {
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return kIsDirectory;
  }
  if (unlinkat(dir_fd, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  return 0;
}

class TreeRemover {
 public:
  explicit TreeRemover(const ThreadBudget& threads)
      : crew_(threads.Helpers(kMaxRemovers), threads.starter()) {}
  // Empties the directory open at `fd` (which it closes) and returns the
  // first errno, in the order of the directory's names.
  int EmptyDirectory(int fd, int depth);

 private:
  WorkerCrew crew_;
};

int TreeRemover::EmptyDirectory(int fd, int depth) {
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
  // The top directory's hidden files go last of all, and only once the
  // rest is gone: a mark the tree carries (a web site's) stays while the
  // rest goes, so that a removal cut short or failed leaves a tree still
  // known for what it is.
  std::vector<std::pair<std::string, unsigned char>> last;
  if (depth == 0) {
    auto hidden = std::stable_partition(names.begin(), names.end(), [](const auto& name) {
      return name.first[0] != '.' || name.second == DT_DIR;
    });
    last.assign(hidden, names.end());
    names.erase(hidden, names.end());
  }
  // The names that are no directories go first, several at a time; the
  // directory stays open until all of them are done.
  const int dir_fd = dirfd(dir);
  std::vector<int> results(names.size(), 0);
  auto remove = [&](size_t i) { results[i] = RemoveName(dir_fd, names[i].first, names[i].second); };
  if (names.size() >= kNamesForCrew) {
    crew_.Run(names.size(), remove);
  } else {
    for (size_t i = 0; i < names.size(); ++i) remove(i);
  }
  // Then the directories, each after its contents.
  for (size_t i = 0; i < names.size(); ++i) {
    if (results[i] != kIsDirectory) continue;
    const std::string& name = names[i].first;
    // Deeper than any tree this program makes: a loop of bind mounts or a
    // hostile tree is not walked for ever.
    if (depth > 64) {
      results[i] = ELOOP;
      continue;
    }
    int child = openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = child < 0 ? errno : EmptyDirectory(child, depth + 1);
    if (err == 0 && unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR) != 0) err = errno;
    results[i] = err;
  }
  // A mark stays on a tree not all gone, for the next removal to know it.
  const bool rest_gone =
      std::all_of(results.begin(), results.end(), [](int err) { return err == 0; });
  for (const auto& [name, type] : last) {
    if (!rest_gone) break;
    int err = RemoveName(dir_fd, name, type);
    // One whose type the directory did not tell may be a directory after all.
    if (err == kIsDirectory) err = RemoveTreeAt(dir_fd, name);
    results.push_back(err);
  }
  closedir(dir);
  auto failed = std::find_if(results.begin(), results.end(), [](int err) { return err != 0; });
  return failed == results.end() ? 0 : *failed;
}

}  // namespace

int RemoveHostTree(const std::string& path, const ThreadBudget& threads) {
  return RemoveTreeAt(AT_FDCWD, path, threads);
}

int RemoveTreeAt(int dir_fd, const std::string& name, const ThreadBudget& threads) {
  int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  TreeRemover remover(threads);
  int err = remover.EmptyDirectory(fd, 0);
  if (err == 0 && unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR) != 0) err = errno;
  return err;
}

int EmptyHostDirectory(int fd, const ThreadBudget& threads) {
  // A description of its own, read from the start.
  int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return errno;
  TreeRemover remover(threads);
  return remover.EmptyDirectory(own, 0);
}

}  // namespace felm
