#include "platform/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace felm {
namespace {

// The file a name finally stands for: the name itself, or the target of
// the symbolic link(s) it is. A dangling link yields the path it points to.
std::string FinalTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (real) return real.get();
  // Dangling: follow one level by hand, relative to the link's directory.
  char buffer[4096];
  ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return path;
  std::string target(buffer, static_cast<size_t>(n));
  if (target[0] == '/') return target;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
}

// Gives `fd` the mode, group and owner of the file it replaces. Failures to
// set the owner are expected for an ordinary user and ignored; the group is
// then set alone (a member of the group may do that).
void TakeOverAttributes(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a member of the old group: the list keeps the run's group.
    }
  }
  // After fchown, which may clear set-id bits.
  fchmod(fd, old.st_mode & 07777);
}

// `new_file` takes the attributes of the plain file `old` describes. A new
// file that has them already (nearly every one: it was made in the old
// one's directory, which gave it its owner) is left alone.
void TakeOverAttributesOf(const struct stat& old, const std::string& new_file) {
  if (!S_ISREG(old.st_mode)) return;
  struct stat made;
  if (lstat(new_file.c_str(), &made) == 0 && S_ISREG(made.st_mode) &&
      made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
      (made.st_mode & 07777) == (old.st_mode & 07777))
    return;
  int fd = open(new_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  TakeOverAttributes(fd, old);
  close(fd);
}

int CopyFileContents(int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : ENOSPC;
      done += w;
    }
  }
}

// Copies `from` to a new hidden file beside `target`; returns its path in
// *copy, or an errno value.
int CopyBeside(const std::string& from, const std::string& target, std::string* copy) {
  size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  *copy = directory + "." + base + "." + std::to_string(getpid()) + ".copy.tmp";
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = open(copy->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    int err = errno;
    close(in);
    return err;
  }
  int err = CopyFileContents(in, out);
  close(in);
  if (close(out) != 0 && err == 0) err = errno;
  if (err != 0) unlink(copy->c_str());
  return err;
}

int RenameOver(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int ReplaceKeepingPlace(const std::string& from, const std::string& to) {
  // One look at the name tells a plain file (nearly always) from a link.
  struct stat old;
  bool exists = lstat(to.c_str(), &old) == 0;
  std::string target = to;
  if (exists && S_ISLNK(old.st_mode)) {
    target = FinalTarget(to);
    exists = lstat(target.c_str(), &old) == 0;
  }
  // Only a plain file is ever replaced (or a name made): a device, FIFO or
  // socket in the list's place, directly or behind a link, stays what it
  // is. Run as root, renaming over /dev/null would put a plain file there.
  if (exists && !S_ISREG(old.st_mode)) return EACCES;
  if (exists) TakeOverAttributesOf(old, from);
  int err = RenameOver(from, target);
  if (err != EXDEV || target == to) return err;
  // The link points to another file system: rename from a copy made there.
  std::string copy;
  err = CopyBeside(from, target, &copy);
  if (err != 0) return err;
  if (exists) TakeOverAttributesOf(old, copy);
  err = RenameOver(copy, target);
  if (err != 0) {
    unlink(copy.c_str());
    return err;
  }
  unlink(from.c_str());
  return 0;
}

}  // namespace felm
