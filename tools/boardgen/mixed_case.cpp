#include "boardgen/mixed_case.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "boardgen/board_random.h"

namespace felm {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Renames the entry `path` to a spelling chosen by `random`; the new path.
std::filesystem::path Respell(const std::filesystem::path& path, BoardRandom& random,
                              std::error_code& code) {
  const std::string name = path.filename().string();
  const std::string spelled = Spell(name, static_cast<int>(random.Below(4)));
  if (spelled == name) return path;
  std::filesystem::path target = path.parent_path() / spelled;
  std::filesystem::rename(path, target, code);
  return target;
}

}  // namespace

std::string Spell(const std::string& name, int style) {
  std::string spelled = name;
  bool word_start = true;
  for (size_t i = 0; i < spelled.size(); ++i) {
    char& c = spelled[i];
    switch (style) {
      case 0:
        c = Upper(c);
        break;
      case 1:
        c = Lower(c);
        break;
      case 2:
        c = word_start ? Upper(c) : Lower(c);
        break;
      default:
        c = i % 2 == 0 ? Lower(c) : Upper(c);
        break;
    }
    word_start = c == '.';
  }
  return spelled;
}

bool MixFileBaseCase(const std::string& file_base_dir, uint32_t seed) {
  // A stream of its own: the board's bytes stay those of the same seed in
  // upper case.
  BoardRandom random(seed ^ 0x5eed0cafu);
  std::error_code code;
  std::filesystem::path base = std::filesystem::path(file_base_dir).lexically_normal();
  if (!base.has_filename()) base = base.parent_path();
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(base / kind, code))
      files.push_back(entry.path());
    if (code) return false;
    // The directory's order is the disk's; the spellings must not depend on it.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      Respell(file, random, code);
      if (code) return false;
    }
    Respell(base / kind, random, code);
    if (code) return false;
  }
  Respell(base, random, code);
  return !code;
}

}  // namespace felm
