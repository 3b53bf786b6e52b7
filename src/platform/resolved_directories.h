#ifndef FELM_PLATFORM_RESOLVED_DIRECTORIES_H_
#define FELM_PLATFORM_RESOLVED_DIRECTORIES_H_

#include <string>
#include <string_view>
#include <unordered_map>

namespace felm {

// The host directories that the directory parts of DOS names resolved to
// during this run. Resolving a directory looks at every component on the
// disk, and a component spelt in another case reads its parent's listing
// (again and again when the parent is as busy as /tmp); the list run opens
// two files in the same few directories for every area. So each directory
// is resolved once and remembered.
//
// The board's directories do not change under a running FELM. What FELM
// itself renames, replaces, removes or creates is forgotten, with
// everything below it.
class ResolvedDirectories {
 public:
  // The existing host directory (no trailing "/" unless it is "/")
  // remembered under `key`; null when none is.
  const std::string* Find(const std::string& key) const;
  void Remember(const std::string& key, std::string host_directory);
  // Forgets every directory that is `host_path` or lies below it.
  void ForgetAt(std::string_view host_path);

 private:
  // A run names few directories; a run that names ever new ones starts
  // over rather than grow without bound.
  static constexpr size_t kMaxDirectories = 4096;

  std::unordered_map<std::string, std::string> directories_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_RESOLVED_DIRECTORIES_H_
