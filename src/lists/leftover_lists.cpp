/*
 * Finds temporary list files by the form of their names and deletes them. RemoveLeftoverLists
 * splits the target at its last separator, lists that directory and hands each entry to
 * IsLeftoverListName; a match is deleted only if it is also a regular file. No state is kept
 * between calls.
 */
#include "lists/leftover_lists.h"

#include <algorithm>
#include <vector>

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

bool IsLeftoverListName(std::string_view entry, std::string_view list, std::string_view kind) {
  constexpr std::string_view kEnd = ".tmp";
  // The length check comes first so that the fixed positions read after it exist: for list
  // "LIST.TXT" and kind ".N" an entry needs at least 2 + 8 + 2 + 4 = 16 bytes.
  if (list.empty() || entry.size() < 2 + list.size() + kind.size() + kEnd.size() ||
      entry[0] != '.' || !SameIgnoringCase(entry.substr(1, list.size()), list) ||
      entry[1 + list.size()] != '.' || !entry.ends_with(kEnd))
    return false;
  // "<process id><kind>" or "<process id><kind>-<n>".
  std::string_view tag = entry.substr(2 + list.size());
  tag.remove_suffix(kEnd.size());
  // With kind ".A", "7.A-12" splits into "7" and "-12"; "7.HA" holds no ".A" and fails.
  const size_t at = tag.find(kind);
  if (at == std::string_view::npos || !AllDigits(tag.substr(0, at))) return false;
  std::string_view rest = tag.substr(at + kind.size());
  return rest.empty() || (rest[0] == '-' && AllDigits(rest.substr(1)));
}

void RemoveLeftoverLists(FileSystem& files, const std::string& target, std::string_view kind) {
  // The separator stays with the directory, so an entry can be appended directly.
  const size_t cut = target.find_last_of("\\/:");
  const std::string directory = cut == std::string::npos ? "" : target.substr(0, cut + 1);
  const std::string list = target.substr(cut == std::string::npos ? 0 : cut + 1);
  std::vector<std::string> entries;
  if (files.ListDirectory(directory.empty() ? "." : directory, &entries) != 0) return;
  for (const std::string& entry : entries) {
    if (!IsLeftoverListName(entry, list, kind)) continue;
    // Only plain files: a directory or device of that name is not ours.
    FileIdentity identity;
    if (files.Identify(directory + entry, &identity) != 0 ||
        identity.kind != FileIdentity::Kind::kRegular)
      continue;
    files.Delete(directory + entry);
  }
}

}  // namespace felm
