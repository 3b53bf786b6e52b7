/*
 * Decides whether a list may be written under a name by comparing what the host says the names
 * refer to, not how they are spelled. RefusedListName resolves the target once, then tests its
 * kind, the board's known files and last the file base's naming pattern, and returns the first
 * reason found.
 */
#include "lists/list_names.h"

#include <cctype>

#include "radata/files_ra.h"
#include "support/paths.h"

namespace felm {
namespace {

using Kind = FileIdentity::Kind;

// An empty name or a failed lookup gives a default identity, never a half-filled one; callers
// recognise it by its empty canonical path.
FileIdentity IdentityOf(FileSystem& files, const std::string& name) {
  FileIdentity identity;
  if (name.empty() || files.Identify(name, &identity) != 0) return FileIdentity{};
  return identity;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// FDB<n>.<kind>, n a decimal number, in any case.
bool IsFdbFileName(std::string_view name, std::string_view kind) {
  // The least length is 3 for the prefix, 1 digit and 1 dot besides the kind, so the substr calls
  // below stay in range: FDB1.HDR has 8 characters, 5 + 3.
  if (name.size() < 5 + kind.size() || !EqualsIgnoringCase(name.substr(0, 3), "FDB")) return false;
  std::string_view extension = name.substr(name.size() - kind.size() - 1);
  if (extension[0] != '.' || !EqualsIgnoringCase(extension.substr(1), kind)) return false;
  // For FDB12.HDR this is 9 - 3 - 4 = 2 characters from position 3, "12".
  std::string_view digits = name.substr(3, name.size() - 3 - extension.size());
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

// True when the list would land on an area's header, index or description
// file, existing or not: a file FDB<n>.HDR in the file base's HDR
// directory, and so on.
bool IsFileBaseFile(ListRunContext& context, const FileIdentity& target) {
  std::string_view path = target.canonical_path;
  std::string_view name = HostBaseName(path);
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    if (!IsFdbFileName(name, kind)) continue;
    // The kind is appended directly, so file_base_directory must already end with its separator.
    FileIdentity directory = IdentityOf(*context.files, context.file_base_directory + kind);
    if (directory.kind == Kind::kDirectory && directory.canonical_path == HostDirectory(path))
      return true;
  }
  return false;
}

}  // namespace

std::string RefusedListName(ListRunContext& context, const std::string& name) {
  FileIdentity target = IdentityOf(*context.files, name);
  if (target.canonical_path.empty()) return "";  // the create reports what is wrong
  if (target.kind == Kind::kOther) return "it is a device, FIFO or socket";
  // A copy, so that adding FILES.RA leaves the run's own table unchanged.
  std::vector<std::string> board_files = context.board_files;
  board_files.push_back(FilesRaPath(context.board_directory));
  for (const std::string& board_file : board_files) {
    if (IdentityOf(*context.files, board_file).SameFileAs(target))
      return "it is the board's file " + board_file;
  }
  if (IsFileBaseFile(context, target)) return "it is a file of the board's file base";
  return "";
}

bool SameListFile(FileSystem& files, const std::string& first, const std::string& second) {
  return IdentityOf(files, first).SameFileAs(IdentityOf(files, second));
}

}  // namespace felm
