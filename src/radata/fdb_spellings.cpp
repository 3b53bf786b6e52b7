/*
 * Finds area files whose names on disk are not all upper case, and areas that have several
 * spellings of one file. Read lists one directory per kind and fills two maps, which the lookups
 * then answer from. Each Read clears the maps first, so pointers from earlier lookups do not
 * outlive it.
 */
#include "radata/fdb_spellings.h"

#include <algorithm>
#include <vector>

#include "platform/dos_errors.h"
#include "support/text.h"

namespace felm {

// Gives the area number of a name in any case, so fdb12.hdr yields 12. 0 means that the entry is
// not an area file of this kind.
uint32_t FdbSpellings::AreaOfEntry(FdbKind kind, const std::string& entry) {
  const std::string upper = UpperCase(entry);
  const std::string extension = std::string(".") + FdbKindName(kind);
  // The size test leaves at least one character between prefix and extension, so digits[0] below
  // exists.
  if (upper.size() <= 3 + extension.size() || upper.compare(0, 3, "FDB") != 0 ||
      upper.compare(upper.size() - extension.size(), extension.size(), extension) != 0)
    return 0;
  const std::string digits = upper.substr(3, upper.size() - 3 - extension.size());
  // FDB01.HDR is another DOS name than FDB1.HDR.
  if (digits.size() > 10 || digits[0] == '0') return 0;
  uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  // Ten digits can still be too large: 4294967296 fits the 64-bit sum but gives 0 here.
  return number <= UINT32_MAX ? static_cast<uint32_t>(number) : 0;
}

int FdbSpellings::Read(FileSystem& files, const FdbWorkFiles& names, std::string* failed) {
  for (auto& spelled : spelled_) spelled.clear();
  doubled_.clear();
  std::vector<std::string> entries;
  for (FdbKind kind : kSwitchOrder) {
    const std::string directory = names.Directory(kind);
    int code = files.ListDirectory(directory, &entries);
    if (code != dos::kOk) {
      *failed = directory;
      // Kinds read before the failure keep their results; this one and the later ones have no
      // spellings.
      return code;
    }
    // Areas whose file is spelt as written, and the other spellings found.
    std::vector<uint32_t> as_written;
    std::vector<std::pair<uint32_t, std::string>> others;
    for (std::string& entry : entries) {
      const uint32_t area = AreaOfEntry(kind, entry);
      if (area == 0) continue;
      if (entry == UpperCase(entry))
        as_written.push_back(area);
      else
        others.emplace_back(area, std::move(entry));
    }
    std::sort(as_written.begin(), as_written.end());
    // By area, and by name so that the warning does not depend on the
    // directory's order.
    std::sort(others.begin(), others.end());
    auto& spelled = spelled_[static_cast<size_t>(kind)];
    for (size_t i = 0; i < others.size(); ++i) {
      const uint32_t area = others[i].first;
      const std::string name = directory + "\\" + others[i].second;
      std::string second;
      // FDB7.HDR beside fdb7.hdr makes a pair. Without the upper-case file, two other spellings of
      // area 7 pair with each other.
      if (std::binary_search(as_written.begin(), as_written.end(), area)) {
        second = directory + "\\FDB" + NumberText(area) + "." + FdbKindName(kind);
      } else if (i + 1 < others.size() && others[i + 1].first == area) {
        second = directory + "\\" + others[i + 1].second;
      }
      // Further spellings of an area already found doubled add nothing.
      while (i + 1 < others.size() && others[i + 1].first == area) ++i;
      if (second.empty()) {
        spelled[area] = name;
      } else if (doubled_.count(area) == 0) {
        // One pair is kept per area across the kinds, so the first in kSwitchOrder wins. Sorting
        // the two names makes the pair independent of how it was found.
        doubled_[area] = Doubled{std::min(name, second), std::max(name, second)};
      }
    }
  }
  return dos::kOk;
}

const std::string* FdbSpellings::Spelled(FdbKind kind, uint32_t area) const {
  const auto& spelled = spelled_[static_cast<size_t>(kind)];
  auto found = spelled.find(area);
  // Null covers a file spelt as written, one that is absent and one found doubled.
  return found == spelled.end() ? nullptr : &found->second;
}

const FdbSpellings::Doubled* FdbSpellings::DoubledFile(uint32_t area) const {
  auto found = doubled_.find(area);
  return found == doubled_.end() ? nullptr : &found->second;
}

}  // namespace felm
