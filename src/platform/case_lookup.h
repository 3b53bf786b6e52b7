#ifndef FELM_PLATFORM_CASE_LOOKUP_H_
#define FELM_PLATFORM_CASE_LOOKUP_H_

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace felm {

// Finds the host spelling of a path whose components DOS treats as
// case-insensitive. The whole path is tried as written first (one stat, the
// common case); on a miss the longest prefix that exists as written is kept
// and each further component is matched case-insensitively (ASCII) against
// its parent directory's entries. A component that matches nothing, and
// everything after it, is kept as written, so a new file gets the name as
// written unless a case variant of it already exists.
//
// Directory listings are cached, keyed by the directory's identity and
// change times, because the list run probes thousands of names in the same
// few directories. A listing taken while the directory was changed within
// the last seconds (by its modification time) is not kept, since a coarse time stamp could then
// hide a later change.
class CaseLookup {
 public:
  // REQUIRES: `path` is absolute and normalised (no "." or ".." components).
  std::string Find(const std::string& path);

  // The entry of `directory` matching `name` case-insensitively; empty when
  // none does.
  std::string MatchEntry(const std::string& directory, const std::string& name);

 private:
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    // Every entry's name, each ended by a zero byte, and where each starts,
    // sorted by the name ignoring case and then by the name itself, so that
    // of several case variants the one that sorts first comes first. Board
    // directories hold tens of thousands of files; this keeps a listing
    // near the size of the names themselves.
    std::string names;
    std::vector<uint32_t> sorted;
  };

  const Listing* ListingOf(const std::string& directory);

  std::unordered_map<std::string, Listing> cache_;
  Listing scratch_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_CASE_LOOKUP_H_
