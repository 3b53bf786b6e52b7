#ifndef FELM_PLATFORM_DOS_PATH_RESOLVER_H_
#define FELM_PLATFORM_DOS_PATH_RESOLVER_H_

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/case_lookup.h"
#include "platform/environment.h"
#include "platform/resolved_directories.h"

namespace felm {

// The host directories that stand for the drives A: to Z: (index 0 is A:);
// an empty root is an unmapped drive.
using DriveRoots = std::array<std::string, 26>;

// Turns a DOS name into a host path without looking at the disk:
//  - "\" and "/" both separate components; the host path uses "/".
//  - "X:" selects the drive mapped in `drives`; "X:\NAME" lies under its
//    root, "X:NAME" under `current_directory` when that lies inside the
//    drive, else under its root.
//  - A name beginning with "/" is a host path from the host root; one
//    beginning with "\" lies under the current drive's root: the root of the
//    mapped drive that holds `current_directory` (the longest such root), or
//    the host root when none does.
//  - Other names are relative to `current_directory`.
//  - "." and ".." components are applied; as in DOS, ".." never climbs
//    above the root of the drive the name lies on (the host root for names
//    beginning with "/" and outside every drive). A trailing separator is
//    kept.
//  - A drive's root is taken as absolute and normalised, a trailing
//    separator dropped, so every result for a drive lies inside its root.
//  - A name ends at its first zero byte.
// Returns 0 or a DOS code: kPathNotFound for an unmapped drive (DOS answers
// so for a bad drive inside a path), kFileNotFound for an empty name.
// REQUIRES: `current_directory` is an absolute host path.
int DosNameToHostPath(std::string_view name, const DriveRoots& drives,
                      const std::string& current_directory, std::string* path);

// Drive mappings come from the environment: FELM_DRIVE_C=/srv/bbs maps C:.
class DosPathResolver {
 public:
  explicit DosPathResolver(Environment* environment);

  // The host path of a DOS name, each component matched to the disk's
  // spelling case-insensitively (see CaseLookup). Returns 0 or a DOS code.
  // The directory part is resolved once per run (see ResolvedDirectories).
  int Resolve(std::string_view name, std::string* path);
  // Like Resolve, but the last component stays as written: the caller opens
  // the file, which tells whether it exists, and only when it does not asks
  // CaseVariantOf for another spelling. Saves a look at the disk per open.
  int ResolveForOpen(std::string_view name, std::string* path);
  // The spelling of the entry in the directory of `path` that matches its
  // last component case-insensitively, as a whole path; false when there is
  // none other than `path` itself.
  bool CaseVariantOf(const std::string& path, std::string* variant);
  // FELM created, renamed or removed `host_path`: the directories remembered
  // at or below it are resolved afresh.
  void Forget(const std::string& host_path) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    directories_.ForgetAt(host_path);
  }
  // The host root of drive `drive` (1 A:, 2 B:, ...), absolute, normalised
  // and with symbolic links resolved; empty when unmapped.
  std::string DriveRoot(int drive);
  std::string CurrentDirectory() { return environment_->CurrentDirectory(); }

 private:
  int ResolveName(std::string_view name, bool match_last_component, std::string* path);
  // The host directory of the directory part of a name; `drives` and
  // `current` are those the name was read with.
  int ResolveDirectory(std::string_view directory, const DriveRoots& drives,
                       const std::string& current, std::string* host_directory);
  // The drive roots a name can refer to: its own drive's, or all of them to
  // find the current drive; none for a host path.
  DriveRoots DrivesFor(std::string_view name);

  // The normalised, link-resolved form of a mapped root, once per root.
  std::string RealRoot(const std::string& mapped);

  Environment* environment_;
  // Several threads may resolve at once (the list run's workers): the
  // caches are kept under this lock, which the public calls take.
  std::recursive_mutex mutex_;
  CaseLookup case_lookup_;
  ResolvedDirectories directories_;
  std::unordered_map<std::string, std::string> real_roots_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_DOS_PATH_RESOLVER_H_
