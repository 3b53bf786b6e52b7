/*
 * Splits, joins and trims path texts by looking for separators. SplitPath finds where the
 * directory ends and divides the rest at a dot, and DirectoryPart reuses it on a path cut
 * beforehand. The two Host functions return views into their argument, so the caller's text must
 * outlive the result.
 */
#include "support/paths.h"

#include "support/text.h"

namespace felm {
namespace {

constexpr size_t kDirectoryCapacity = 67;
constexpr size_t kNameCapacity = 8;
constexpr size_t kExtensionCapacity = 4;

// The last separator or drive colon: where the directory part ends.
size_t DirectoryEnd(std::string_view path) {
  // `i` stays one past the character tested, so the unsigned count stops at 0 without wrapping and
  // the result includes the separator: "C:\A.TXT" gives 3.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1]) || path[i - 1] == ':') return i;
  }
  return 0;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string AddBackslash(std::string_view path) {
  std::string result = Cut(path, kPathCapacity);
  if (result.size() < kPathCapacity && (result.empty() || !IsPathSeparator(result.back()))) {
    result.push_back('\\');
  }
  return result;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string result(directory);
  if (!result.empty() && !IsPathSeparator(result.back())) result.push_back('\\');
  result += name;
  return result;
}

std::string RemoveBackslash(std::string_view path) {
  std::string result = Cut(path, kPathCapacity);
  // A root loses its separator too: "C:\" becomes "C:".
  if (!result.empty() && IsPathSeparator(result.back())) result.pop_back();
  return result;
}

std::string DirectoryPart(std::string_view path) {
  return SplitPath(path.substr(0, kPathCapacity)).directory;
}

bool HasPathSeparator(std::string_view path) {
  return LastSeparator(path) != std::string_view::npos;
}

size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

PathParts SplitPath(std::string_view path) {
  const size_t name_start = DirectoryEnd(path);
  std::string_view rest = path.substr(name_start);
  // The first dot decides, so "A.TAR.GZ" gives "A" and ".TAR".
  const size_t dot = rest.find('.');
  PathParts parts;
  // Each part is cut separately, so the parts may not rebuild the path: "LONGFILENAME.TEXT" gives
  // "LONGFILE" and ".TEX".
  parts.directory = Cut(path.substr(0, name_start), kDirectoryCapacity);
  parts.name = Cut(rest.substr(0, dot), kNameCapacity);
  if (dot != std::string_view::npos) parts.extension = Cut(rest.substr(dot), kExtensionCapacity);
  return parts;
}

std::string_view HostDirectory(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view HostBaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace felm
