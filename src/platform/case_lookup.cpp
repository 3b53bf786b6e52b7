#include "platform/case_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/out_of_memory.h"
#include "platform/resource_failure.h"

namespace felm {
namespace {

constexpr size_t kMaxCachedDirectories = 64;
// Listings of directories changed more recently than this are not cached.
constexpr time_t kSettleSeconds = 2;

char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// strcmp with A-Z taken as a-z.
int CompareIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(AsciiLowerChar(*a));
    unsigned char y = static_cast<unsigned char>(AsciiLowerChar(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 1;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    if (end > i) parts.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

std::string Child(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

std::string CaseLookup::Find(const std::string& path) {
  if (Exists(path)) return path;
  bool trailing_slash = path.size() > 1 && path.back() == '/';
  std::vector<std::string> parts = Components(path);
  if (parts.empty()) return path;

  // The longest prefix that exists as written, searched from the end: most
  // misses are a last component spelt differently or not there yet.
  std::vector<std::string> prefixes{"/"};
  for (const std::string& part : parts) prefixes.push_back(Child(prefixes.back(), part));
  size_t kept = parts.size() - 1;
  while (kept > 0 && !Exists(prefixes[kept])) --kept;

  std::string result = prefixes[kept];
  size_t i = kept;
  for (; i < parts.size(); ++i) {
    // Below a directory found by its case variant, the spelling as written
    // may exist again and wins.
    if (i > kept && Exists(Child(result, parts[i]))) {
      result = Child(result, parts[i]);
      continue;
    }
    std::string match = MatchEntry(result, parts[i]);
    if (match.empty()) break;
    result = Child(result, match);
  }
  for (; i < parts.size(); ++i) result = Child(result, parts[i]);
  if (trailing_slash && result != "/") result += '/';
  return result;
}

std::string CaseLookup::MatchEntry(const std::string& directory, const std::string& name) {
  const Listing* listing = ListingOf(directory);
  if (listing == nullptr) return "";
  const char* names = listing->names.data();
  std::string wanted = name;  // zero-ended for the comparisons
  auto it = std::lower_bound(listing->sorted.begin(), listing->sorted.end(), wanted,
                             [names](uint32_t entry, const std::string& key) {
                               return CompareIgnoringCase(names + entry, key.c_str()) < 0;
                             });
  if (it == listing->sorted.end() || CompareIgnoringCase(names + *it, wanted.c_str()) != 0)
    return "";
  return names + *it;
}

const CaseLookup::Listing* CaseLookup::ListingOf(const std::string& directory) {
  struct stat st;
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto cached = cache_.find(directory);
  if (cached != cache_.end()) {
    const Listing& old = cached->second;
    if (old.device == st.st_dev && old.inode == st.st_ino && SameTime(old.modified, st.st_mtim) &&
        SameTime(old.changed, st.st_ctim)) {
      return &old;
    }
    cache_.erase(cached);
  }

  DIR* dir = opendir(directory.c_str());
  // Without memory for the listing no answer would be right.
  if (dir == nullptr && errno == ENOMEM) OutOfMemory();
  // Without a descriptor for the listing a variant that exists would be
  // taken for none.
  if (dir == nullptr && IsResourceErrno(errno)) NoteResourceFailure(dos::kTooManyOpenFiles, directory);
  if (dir == nullptr) return nullptr;
  Listing listing{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, {}, {}};
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    listing.sorted.push_back(static_cast<uint32_t>(listing.names.size()));
    listing.names.append(entry_name);
    listing.names.push_back('\0');
  }
  if (errno == ENOMEM) OutOfMemory();
  closedir(dir);
  // Of several case variants the one that sorts first wins, so that the
  // choice does not depend on the directory's order.
  const char* names = listing.names.data();
  std::sort(listing.sorted.begin(), listing.sorted.end(), [names](uint32_t a, uint32_t b) {
    int order = CompareIgnoringCase(names + a, names + b);
    return order != 0 ? order < 0 : std::strcmp(names + a, names + b) < 0;
  });

  time_t now = time(nullptr);
  bool settled = now - st.st_mtim.tv_sec > kSettleSeconds;
  if (!settled) {
    // Used for this lookup only; see the class comment.
    scratch_ = std::move(listing);
    return &scratch_;
  }
  if (cache_.size() >= kMaxCachedDirectories) cache_.clear();
  return &cache_.insert_or_assign(directory, std::move(listing)).first->second;
}

}  // namespace felm
