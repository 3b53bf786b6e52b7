/*
 * Decides whether two names stand for the same file, and supplies the fallback lookup that fills
 * an identity from attributes and host path alone. That lookup leaves device and inode at 0, so
 * its results are compared by path.
 */
#include "platform/file_system.h"

#include <string_view>

#include "platform/dos_errors.h"

namespace felm {

namespace {

// Folds only ASCII a to z; bytes above 127 must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool FileIdentity::SameFileAs(const FileIdentity& other) const {
  if (kind != Kind::kMissing && other.kind != Kind::kMissing && inode != 0)
    return device == other.device && inode == other.inode;
  if (canonical_path.empty() || other.canonical_path.empty()) return false;
  // For "/a/List" and "/a/LIST" slash is 2: "/a/" must match exactly, and only the last component
  // ignores case. Without a slash, npos + 1 wraps to 0 and the directory is empty.
  size_t slash = canonical_path.rfind('/');
  std::string_view directory = std::string_view(canonical_path).substr(0, slash + 1);
  if (other.canonical_path.compare(0, other.canonical_path.rfind('/') + 1, directory) != 0 ||
      other.canonical_path.rfind('/') != slash)
    return false;
  return SameIgnoringCase(std::string_view(canonical_path).substr(slash + 1),
                          std::string_view(other.canonical_path).substr(slash + 1));
}

int FileSystem::Identify(const std::string& name, FileIdentity* identity) {
  *identity = FileIdentity{};
  unsigned char attributes = 0;
  int code = GetAttributes(name, &attributes);
  if (code == dos::kPathNotFound && HostPath(name).empty()) return code;
  identity->canonical_path = HostPath(name);
  // The path is already set, so a missing file can still be compared.
  if (code != dos::kOk) return dos::kOk;
  identity->kind = (attributes & dos::kAttrDirectory) != 0 ? FileIdentity::Kind::kDirectory
                                                          : FileIdentity::Kind::kRegular;
  return dos::kOk;
}

}  // namespace felm
