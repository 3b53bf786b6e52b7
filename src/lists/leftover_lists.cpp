/*
 * Finds and removes what ended runs left beside a list or a web site. The target is split into
 * directory and last component, the directory is listed, and an entry stays a candidate only if
 * its name parses and its process is over or is this one. What the candidate is on disk is then
 * checked before anything goes: a regular file for lists, a marked directory for sites.
 */
#include "lists/leftover_lists.h"

#include <algorithm>
#include <vector>

#include "platform/dos_errors.h"
#include "support/text.h"

namespace felm {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

}  // namespace

bool IsLeftoverListName(std::string_view entry, std::string_view list, std::string_view kind,
                        long* process_id) {
  constexpr std::string_view kEnd = ".tmp";
  // The length test comes first, as the indexing after it relies on it: for "ALLFILES.TXT" and
  // ".A" at least 2 + 12 + 2 + 4 = 20 characters. Only the list's name is compared without case;
  // kind and ending must match exactly.
  if (list.empty() || entry.size() < 2 + list.size() + kind.size() + kEnd.size() ||
      entry[0] != '.' || !SameIgnoringCase(entry.substr(1, list.size()), list) ||
      entry[1 + list.size()] != '.' || !entry.ends_with(kEnd))
    return false;
  // "<process id><kind>" or "<process id><kind>-<n>".
  std::string_view tag = entry.substr(2 + list.size());
  tag.remove_suffix(kEnd.size());
  // A tag of digits alone gives npos, which min turns into its length. For "7.A-12" digits is 1,
  // id "7" and rest ".A-12", of which "-12" is left once the kind is taken off.
  const size_t digits = std::min(tag.find_first_not_of("0123456789"), tag.size());
  std::string_view id = tag.substr(0, digits);
  std::string_view rest = tag.substr(digits);
  // Nine digits at most, 999999999, fit a 32-bit long, so stol below cannot throw.
  if (!AllDigits(id) || id.size() > 9 || !rest.starts_with(kind)) return false;
  rest.remove_prefix(kind.size());
  if (!rest.empty() && (rest[0] != '-' || !AllDigits(rest.substr(1)))) return false;
  if (process_id != nullptr) *process_id = std::stol(std::string(id));
  return true;
}

namespace {

// The directory of `target` ("" or ending in a separator) and its last
// component, trailing separators dropped.
void SplitTarget(std::string target, std::string* directory, std::string* base) {
  while (target.size() > 1 && (target.back() == '/' || target.back() == '\\')) target.pop_back();
  // A colon also ends the directory: "C:LIST.TXT" splits into "C:" and "LIST.TXT".
  const size_t cut = target.find_last_of("\\/:");
  *directory = cut == std::string::npos ? "" : target.substr(0, cut + 1);
  *base = target.substr(cut == std::string::npos ? 0 : cut + 1);
}

// The entries of `directory` named as leftovers of `base` and `kind` whose
// runs are over.
std::vector<std::string> LeftoversOfEndedRuns(FileSystem& files, Environment& processes,
                                              const std::string& directory, const std::string& base,
                                              std::string_view kind) {
  std::vector<std::string> entries, ended;
  // A directory that cannot be listed yields no candidates, so nothing is removed.
  if (files.ListDirectory(directory.empty() ? "." : directory, &entries) != 0) return ended;
  const long own = processes.ProcessId();
  for (std::string& entry : entries) {
    long id = 0;
    if (!IsLeftoverListName(entry, base, kind, &id)) continue;
    // This run's own id counts as ended, so the removal has to come before the run creates its own
    // temporary files for the target.
    if (id == own || processes.ProcessEnded(id)) ended.push_back(std::move(entry));
  }
  return ended;
}

bool IsRealDirectory(FileSystem& files, const std::string& name) {
  FileStamp stamp;
  unsigned char attributes = 0;
  return files.Stamp(name, &stamp) == 0 && stamp.exists && !stamp.link &&
         files.GetAttributes(name, &attributes) == 0 && (attributes & dos::kAttrDirectory) != 0;
}

}  // namespace

void RemoveLeftoverLists(FileSystem& files, Environment& processes, const std::string& target,
                         std::string_view kind) {
  std::string directory, list;
  SplitTarget(target, &directory, &list);
  for (const std::string& entry : LeftoversOfEndedRuns(files, processes, directory, list, kind)) {
    // Only plain files: a directory or device of that name is not ours.
    FileIdentity identity;
    if (files.Identify(directory + entry, &identity) != 0 ||
        identity.kind != FileIdentity::Kind::kRegular)
      continue;
    files.Delete(directory + entry);
  }
}

void RemoveLeftoverSites(FileSystem& files, Environment& processes, const std::string& target,
                         std::string_view marker) {
  std::string directory, site;
  SplitTarget(target, &directory, &site);
  // With an empty kind only "-<n>" may follow the id, so a list's "7.A" is not taken for a site.
  for (const std::string& entry : LeftoversOfEndedRuns(files, processes, directory, site, "")) {
    const std::string name = directory + entry;
    FileStamp mark;
    if (!IsRealDirectory(files, name) ||
        files.Stamp(name + "/" + std::string(marker), &mark) != 0 || !mark.exists || mark.link)
      continue;
    files.RemoveTree(name);
  }
}

}  // namespace felm
