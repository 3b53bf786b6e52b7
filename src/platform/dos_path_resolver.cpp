#include "platform/dos_path_resolver.h"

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

std::string NormalisedRoot(const std::string& root, const std::string& current_directory) {
  return IsSeparator(root.front()) ? Normalised(root) : Normalised(current_directory + "/" + root);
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

}  // namespace

int DosNameToHostPath(std::string_view name, const DriveRoots& drives,
                      const std::string& current_directory, std::string* path) {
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
  if (drive < 1 || drive > 26) return "";
  std::string name = "FELM_DRIVE_";
  name += static_cast<char>('A' + drive - 1);
  return environment_->Get(name).value_or("");
}

int DosPathResolver::Lexical(std::string_view name, std::string* lexical) {
  // Only the drives the name can refer to are looked up: its own, or all
  // of them to find the current drive.
  DriveRoots drives;
  int drive = DriveIndex(name);
  if (drive >= 0) {
    drives[drive] = DriveRoot(drive + 1);
  } else if (!name.empty() && name.front() != '/') {
    for (int i = 0; i < 26; ++i) drives[i] = DriveRoot(i + 1);
  }
  return DosNameToHostPath(name, drives, environment_->CurrentDirectory(), lexical);
}

int DosPathResolver::Resolve(std::string_view name, std::string* path) {
  std::string lexical;
  int code = Lexical(name, &lexical);
  if (code != dos::kOk) return code;
  *path = case_lookup_.Find(lexical);
  return dos::kOk;
}

int DosPathResolver::ResolveForOpen(std::string_view name, std::string* path) {
  std::string lexical;
  int code = Lexical(name, &lexical);
  if (code != dos::kOk) return code;
  size_t slash = lexical.rfind('/');
  if (slash == 0 || slash == std::string::npos || slash + 1 == lexical.size()) {
    *path = case_lookup_.Find(lexical);
    return dos::kOk;
  }
  *path = case_lookup_.Find(lexical.substr(0, slash)) + lexical.substr(slash);
  return dos::kOk;
}

}  // namespace felm
