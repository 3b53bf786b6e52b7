#include "platform/dos_path_resolver.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/dos_errors.h"

namespace felm {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The drive index (0 for A:) a name begins with, or -1.
int DriveIndex(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return -1;
  char letter = name[0];
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Applies the components of `relative` to `base` and returns the
// normalised absolute path. ".." never climbs above `floor`, the root of the
// drive the name lies on, as DOS never leaves a drive's root directory.
// REQUIRES: `floor` and `base` are normalised and `base` lies inside `floor`.
std::string JoinNormalised(std::string_view floor, std::string_view base,
                           std::string_view relative) {
  std::vector<std::string_view> parts;
  size_t fixed = 0;
  auto add_components = [&parts, &fixed](std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      size_t end = i;
      while (end < text.size() && !IsSeparator(text[end])) ++end;
      std::string_view part = text.substr(i, end - i);
      if (part == "..") {
        if (parts.size() > fixed) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      i = end + 1;
    }
  };
  add_components(floor);
  fixed = parts.size();
  add_components(base.substr(floor.size()));
  add_components(relative);
  std::string path;
  for (std::string_view part : parts) {
    path += '/';
    path += part;
  }
  if (path.empty()) return "/";
  if (!relative.empty() && IsSeparator(relative.back())) path += '/';
  return path;
}

std::string Normalised(std::string_view path) { return JoinNormalised("", "", path); }

// True when `directory` is `root` or lies below it (both normalised).
bool LiesInside(const std::string& directory, const std::string& root) {
  if (root == "/") return true;
  if (directory.compare(0, root.size(), root) != 0) return false;
  return directory.size() == root.size() || directory[root.size()] == '/';
}

// A drive's root as one form, whatever way it was written: absolute, no
// "." or "..", no trailing separator. "/srv/dosc/" and "/srv/dosc" are the
// same drive.
std::string NormalisedRoot(const std::string& root, const std::string& current_directory) {
  std::string path =
      IsSeparator(root.front()) ? Normalised(root) : Normalised(current_directory + "/" + root);
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The root of the mapped drive holding the current directory, or "/".
std::string CurrentDriveRoot(const DriveRoots& drives, const std::string& current) {
  std::string best = "/";
  for (const std::string& mapped : drives) {
    if (mapped.empty()) continue;
    std::string root = NormalisedRoot(mapped, current);
    if (root.size() > best.size() && LiesInside(current, root)) best = root;
  }
  return best;
}

// Where the last component of a DOS name starts: after its last separator,
// or after its drive.
size_t LastComponentStart(std::string_view name) {
  size_t split = name.find_last_of("\\/");
  if (split != std::string_view::npos) return split + 1;
  return DriveIndex(name) >= 0 ? 2 : 0;
}

// Whether the name's host path depends on the current directory: all but
// host paths and rooted names on a drive mapped to an absolute directory.
bool DependsOnCurrentDirectory(std::string_view name, const DriveRoots& drives) {
  if (!name.empty() && name.front() == '/') return false;
  int drive = DriveIndex(name);
  if (drive < 0 || name.size() < 3 || !IsSeparator(name[2])) return true;
  return drives[drive].empty() || drives[drive].front() != '/';
}

// A directory part, read with the same drives and current directory, always
// resolves to the same host directory.
std::string DirectoryKey(std::string_view directory, const DriveRoots& drives,
                         const std::string& current) {
  std::string key;
  key.reserve(directory.size() + current.size() + 2);
  key.append(directory);
  key += '\0';
  key += current;
  for (size_t i = 0; i < drives.size(); ++i) {
    if (drives[i].empty()) continue;
    key += '\0';
    key += static_cast<char>('A' + i);
    key += drives[i];
  }
  return key;
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool HostPathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsHostDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int DosNameToHostPath(std::string_view name, const DriveRoots& drives,
                      const std::string& current_directory, std::string* path) {
  // The host ends every name at a zero byte; so does DOS.
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return dos::kFileNotFound;
  std::string current = Normalised(current_directory);
  int drive = DriveIndex(name);
  if (drive >= 0) {
    if (drives[drive].empty()) return dos::kPathNotFound;
    std::string root = NormalisedRoot(drives[drive], current);
    std::string_view rest = name.substr(2);
    bool rooted = !rest.empty() && IsSeparator(rest.front());
    bool from_current = !rooted && LiesInside(current, root);
    *path = JoinNormalised(root, from_current ? current : root, rest);
    return dos::kOk;
  }
  if (name.front() == '/') {
    *path = Normalised(name);
    return dos::kOk;
  }
  std::string root = CurrentDriveRoot(drives, current);
  *path = JoinNormalised(root, name.front() == '\\' ? root : current, name);
  return dos::kOk;
}

DosPathResolver::DosPathResolver(Environment* environment) : environment_(environment) {}

std::string DosPathResolver::DriveRoot(int drive) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  if (drive < 1 || drive > 26) return "";
  std::string name = "FELM_DRIVE_";
  name += static_cast<char>('A' + drive - 1);
  std::string mapped = environment_->Get(name).value_or("");
  mapped = mapped.substr(0, mapped.find('\0'));
  if (mapped.empty()) return "";
  return RealRoot(mapped);
}

std::string DosPathResolver::RealRoot(const std::string& mapped) {
  std::string lexical = NormalisedRoot(mapped, Normalised(environment_->CurrentDirectory()));
  auto cached = real_roots_.find(lexical);
  if (cached != real_roots_.end()) return cached->second;
  // The current directory comes from the host with its links resolved, so
  // the roots must be too, or a drive reached through a link would never
  // hold the current directory.
  std::string real = lexical;
  if (char* resolved = realpath(lexical.c_str(), nullptr)) {
    real = resolved;
    free(resolved);
  }
  return real_roots_.emplace(lexical, real).first->second;
}

DriveRoots DosPathResolver::DrivesFor(std::string_view name) {
  // Only the drives the name can refer to are looked up: its own, or all
  // of them to find the current drive.
  DriveRoots drives;
  int drive = DriveIndex(name);
  if (drive >= 0) {
    drives[drive] = DriveRoot(drive + 1);
  } else if (!name.empty() && name.front() != '/') {
    for (int i = 0; i < 26; ++i) drives[i] = DriveRoot(i + 1);
  }
  return drives;
}

int DosPathResolver::Resolve(std::string_view name, std::string* path) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  return ResolveName(name, true, path);
}

int DosPathResolver::ResolveForOpen(std::string_view name, std::string* path) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  return ResolveName(name, false, path);
}

bool DosPathResolver::CaseVariantOf(const std::string& path, std::string* variant) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return false;
  std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  std::string match = case_lookup_.MatchEntry(directory, path.substr(slash + 1));
  if (match.empty() || match == path.substr(slash + 1)) return false;
  *variant = JoinHostPath(directory, match);
  return true;
}

int DosPathResolver::ResolveDirectory(std::string_view directory, const DriveRoots& drives,
                                      const std::string& current, std::string* host_directory) {
  // "" and "C:" name the current directory (of the drive).
  std::string text(directory);
  if (text.empty() || text.back() == ':') text += '.';
  std::string lexical;
  int code = DosNameToHostPath(text, drives, current, &lexical);
  if (code != dos::kOk) return code;
  *host_directory = case_lookup_.Find(lexical);
  while (host_directory->size() > 1 && host_directory->back() == '/') host_directory->pop_back();
  return dos::kOk;
}

int DosPathResolver::ResolveName(std::string_view name, bool match_last_component,
                                 std::string* path) {
  // The host ends every name at a zero byte; so does DOS.
  name = name.substr(0, name.find('\0'));
  DriveRoots drives = DrivesFor(name);
  size_t split = LastComponentStart(name);
  std::string_view leaf = name.substr(split);
  // The current directory is asked for only when the name depends on it.
  bool uses_current = DependsOnCurrentDirectory(name, drives);
  std::string current = uses_current ? environment_->CurrentDirectory() : "/";
  if (leaf.empty() || leaf == "." || leaf == "..") {
    std::string lexical;
    int code = DosNameToHostPath(name, drives, current, &lexical);
    if (code != dos::kOk) return code;
    *path = case_lookup_.Find(lexical);
    return dos::kOk;
  }

  std::string_view directory = name.substr(0, split);
  std::string key = DirectoryKey(directory, drives, uses_current ? current : "");
  std::string resolved;
  const std::string* host_directory = directories_.Find(key);
  if (host_directory == nullptr) {
    int code = ResolveDirectory(directory, drives, current, &resolved);
    if (code != dos::kOk) return code;
    // A directory that is not there yet is looked for again next time.
    if (IsHostDirectory(resolved)) directories_.Remember(key, resolved);
    host_directory = &resolved;
  }
  *path = JoinHostPath(*host_directory, leaf);
  std::string variant;
  if (match_last_component && !HostPathExists(*path) && CaseVariantOf(*path, &variant))
    *path = std::move(variant);
  return dos::kOk;
}

}  // namespace felm
