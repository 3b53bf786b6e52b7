#include "archive/archive_names.h"

#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

struct ExtensionKey {
  const char* key;
  const char* extension;
};

constexpr ExtensionKey kExtensionKeys[] = {{"ZIP", "ZIP"}, {"ARJ", "ARJ"}, {"LHA", "LZH"},
                                           {"UC", "UC2"},  {"SQZ", "SQZ"}, {"RAR", "RAR"}};

// The archivers whose commands are words of their own.
constexpr const char* kWordArchivers[] = {"ARJ", "LHA", "UC", "SQZ", "RAR"};

bool Holds(std::string_view upper_name, std::string_view key) {
  return upper_name.find(key) != std::string_view::npos;
}

bool HoldsWordArchiver(std::string_view upper_name) {
  for (const char* key : kWordArchivers) {
    if (Holds(upper_name, key)) return true;
  }
  return false;
}

}  // namespace

std::string ArchiveExtension(std::string_view archiver, const std::string& current) {
  const std::string upper = UpperCase(archiver);
  std::string extension = current;
  for (const ExtensionKey& entry : kExtensionKeys) {
    if (Holds(upper, entry.key)) extension = entry.extension;
  }
  return extension;
}

std::vector<std::string> ArchiveCommandWords(std::string_view archiver, bool move) {
  const std::string upper = UpperCase(archiver);
  std::vector<std::string> words;
  if (HoldsWordArchiver(upper)) words.push_back(move ? "m" : "a");
  if (move && Holds(upper, "ZIP")) words.push_back("-m");
  return words;
}

std::string ArchiveCommandWord(std::string_view archiver, bool move, const std::string& archive) {
  std::string line;
  for (const std::string& word : ArchiveCommandWords(archiver, move)) line += " " + word + " ";
  return line + archive;
}

std::string ArchiveName(const std::string& list_name, const std::string& extension) {
  // Only the file name's own dot counts: a host directory such as
  // /srv/bbs.d/ must not turn the archive into /srv/bbs.ZIP.
  size_t separator = LastSeparator(list_name);
  size_t name_start = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = list_name.find('.', name_start);
  if (dot == std::string::npos) return list_name + "." + extension;
  return list_name.substr(0, dot + 1) + extension;
}

std::string NamePart(const std::string& name) {
  // A drive without a directory (C:ALLFILES.TXT) is not part of the name.
  size_t end = name.find_last_of("\\/:");
  return end == std::string::npos ? name : name.substr(end + 1);
}

}  // namespace felm
