/*
 * Writes a complete board to disk from one set of parameters. GenerateBoard checks the path
 * lengths before it creates anything, then makes the directories, writes the board's own files and
 * goes through the areas one by one. Files are created under host paths, while the paths stored
 * inside them go through BoardName first. Random choices start from the seed in the parameters, so
 * a repeated run gives the same board.
 */
#include "boardgen/board_generator.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "boardgen/board_random.h"
#include "boardgen/board_writer.h"
#include "boardgen/entry_maker.h"
#include "boardgen/mixed_case.h"

namespace felm {
namespace {

constexpr std::string_view kCategories[] = {
    "Utilities",     "Games",    "Graphics", "Sound and Music", "Communications", "Programming",
    "Text and Docs", "Windows",  "OS/2",     "BBS Doors",       "Archivers",      "Virus Scanners",
    "Disk Tools",    "Business", "Education"};

// Returns false in every case, so a caller can give the reason and leave in one statement. A null
// `error` drops the reason.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

std::string AreaPath(const std::string& root, int area) {
  return root + "/FILES/AREA" + std::to_string(area) + "/";
}

// Lengths are measured on the result of BoardName, the form that is stored, and not on the host
// path.
bool CheckLengths(const std::string& root, const BoardParams& params, std::string* error) {
  const DosDrive& drive = params.dos_drive;
  if (drive.letter != 0 && !LiesOnDrive(root, drive)) {
    return Fail(error, "board directory " + root + " does not lie on drive " + drive.letter +
                           ": (" + drive.host_root + ")");
  }
  if (BoardName(FileBasePath(root), drive).size() > layout::config_ra::kFileBasePathCapacity) {
    return Fail(error, "board directory too long for CONFIG.RA's file-base path: " + root);
  }
  // An fdb_area outside 1..areas names no area and is not checked. The paths of the other areas
  // are not measured here.
  if (params.fdb_area >= 1 && params.fdb_area <= params.areas &&
      BoardName(AreaPath(root, params.fdb_area), drive).size() > layout::files_ra::kPathCapacity) {
    return Fail(error, "board directory too long for the FDB_AREA's path: " + root);
  }
  return true;
}

// Declared ahead because WriteAreaFiles uses it before its definition.
bool MakeDirectory(const std::string& path, std::string* error);

// The files the area's entries name, as sparse files of their sizes.
bool WriteAreaFiles(const std::string& directory, const std::vector<EntrySpec>& entries,
                    std::string* error) {
  namespace hdr = layout::fdb_header;
  if (!MakeDirectory(directory, error)) return false;
  bool lower = false;
  for (const EntrySpec& entry : entries) {
    // Entries without a name have no file to stand for, and deleted or offline ones get none on
    // disk.
    if (entry.file_name.empty() || (entry.attribute & (hdr::kDeleted | hdr::kOffline)) != 0)
      continue;
    std::string name = entry.file_name;
    // Flips with each file written, so the first name is lower case, the second stays as it is,
    // and so on. Skipped entries do not flip it.
    if ((lower = !lower)) std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    const std::string path = directory + name;
    std::error_code code;
    if (!WriteHostFile(path, "")) return Fail(error, "cannot write " + path);
    std::filesystem::resize_file(path, static_cast<uintmax_t>(entry.size), code);
    if (code) return Fail(error, "cannot write " + path + ": " + code.message());
  }
  return true;
}

bool MakeDirectory(const std::string& path, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(path, code);
  // The error code decides, not the return value: create_directories also returns false when the
  // directory is already there.
  if (code) return Fail(error, "cannot create " + path + ": " + code.message());
  return true;
}

bool WriteBoardFiles(const std::string& root, const BoardParams& params, std::string* error) {
  const DosDrive& drive = params.dos_drive;
  RaConfigSpec texts;
  texts.system_directory = BoardName(root + "/", drive);
  texts.file_base_path = BoardName(FileBasePath(root), drive);
  texts.system_log_path = BoardName(root + "/SYSTEM.LOG", drive);
  // The chain stops at the first file that cannot be written.
  if (!WriteConfigRa(root + "/CONFIG.RA", MakeRaConfig(texts)) ||
      !WriteHostFile(root + "/SYSTEM.LOG", "") ||
      !WriteFilesRa(root + "/FILES.RA", MakeAreaRecords(root, params)) ||
      !WriteHostFile(root + "/FELM.CFG", MakeFelmCfg(root, params))) {
    return Fail(error, "cannot write the board files in " + root);
  }
  if (drive.letter != 0 && !WriteHostFile(root + "/FELM.ENV", BoardEnvironment(root, drive))) {
    return Fail(error, "cannot write " + root + "/FELM.ENV");
  }
  return true;
}

}  // namespace

// "/tmp/a/../board/" becomes "/tmp/board". The loop stops at one character, so "/" stays "/". A
// root passed in again comes out unchanged, which lets MakeAreaRecords take either a directory or
// a root.
std::string BoardRoot(const std::string& host_dir) {
  std::string root = std::filesystem::absolute(host_dir).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string FileBasePath(const std::string& root) { return root + "/FDB/"; }

std::vector<FileAreaRecord> MakeAreaRecords(const std::string& host_dir,
                                            const BoardParams& params) {
  const std::string root = BoardRoot(host_dir);
  // At least one group, so that 1 + Below(groups) has a range to draw from.
  const uint32_t groups = static_cast<uint32_t>(std::max(params.groups, 1));
  // One random sequence serves all areas. A draw that is added, removed or moved changes the
  // values of the areas after it for the same seed.
  BoardRandom random(params.seed);
  std::vector<FileAreaRecord> areas;
  for (int n = 1; n <= params.areas; ++n) {
    FileAreaRecord area;
    // The 15 categories repeat: area 15 is "Education 15" and area 16 is "Utilities 16".
    area.name =
        std::string(kCategories[(n - 1) % std::size(kCategories)]) + " " + std::to_string(n);
    area.path = BoardName(AreaPath(root, n), params.dos_drive);
    area.group = static_cast<uint16_t>(1 + random.Below(groups));
    if (random.Chance(0.3)) area.alt_groups[0] = static_cast<uint16_t>(1 + random.Below(groups));
    if (random.Chance(0.1)) area.security = static_cast<uint16_t>(10 * random.Between(1, 10));
    areas.push_back(std::move(area));
  }
  return areas;
}

bool GenerateBoard(const std::string& host_dir, const BoardParams& params, std::string* error) {
  const std::string root = BoardRoot(host_dir);
  if (!CheckLengths(root, params, error) || !MakeDirectory(root + "/LISTS", error) ||
      !MakeDirectory(root + "/FDB", error)) {
    return false;
  }
  // The fdb_area's directory is made whether or not params.area_files asks for files in the areas.
  if (params.fdb_area >= 1 && params.fdb_area <= params.areas &&
      !MakeDirectory(AreaPath(root, params.fdb_area), error)) {
    return false;
  }
  if (!WriteBoardFiles(root, params, error)) return false;
  for (int n = 1; n <= params.areas; ++n) {
    const uint32_t area = static_cast<uint32_t>(n);
    // The database and the files on disk are written from the same entries, so names and sizes
    // agree.
    const std::vector<EntrySpec> entries = MakeAreaEntries(params, area);
    if (!WriteArea(FileBasePath(root), area, entries, params.packed, params.out_of_order_share)) {
      return Fail(error, "cannot write the file database of area " + std::to_string(n));
    }
    if (params.area_files && !WriteAreaFiles(AreaPath(root, n), entries, error)) return false;
  }
  // Renaming comes last, when every area has been written under its regular name.
  if (params.mixed_case && !MixFileBaseCase(FileBasePath(root), params.seed))
    return Fail(error, "cannot rename the file database of " + root);
  return true;
}

}  // namespace felm
