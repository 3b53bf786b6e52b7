/*
 * Finds the file base through CONFIG.RA and checks that its directories exist. LocateFileBase
 * reads the single configuration record and derives the two paths that CheckFileBase accepts.
 * Neither returns an error: each problem goes to the Stops object, which ends the program, so
 * later lines rely on the earlier checks.
 */
#include "radata/file_base_location.h"

#include "platform/dos_file.h"
#include "radata/config_ra.h"
#include "support/file_helpers.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {

FileBaseLocation LocateFileBase(FileSystem& files, Environment& environment, IoStatus& io,
                                Stops& stops) {
  std::string path = AddBackslash(environment.Get("RA").value_or("")) + "CONFIG.RA";
  path = Cut(path, kPathCapacity);
  if (!IsPlainFile(files, path)) stops.FileBaseLocate("Cannot find " + path + "!", path);

  // CONFIG.RA is only read: nothing here may change it.
  DosFile file(&files, &io);
  file.Assign(path);
  file.Reset(OpenMode::kRead);
  stops.IoCheck(io, path);
  int64_t size = file.Size();
  stops.IoCheck(io, path);
  // The file must be exactly one record; a longer one is refused as well as a shorter one.
  if (size != static_cast<int64_t>(layout::config_ra::kRecordSize))
    stops.FileBaseLocate("Config size mismatch");
  RaConfig config;
  file.ReadRecord(config.bytes.data(), config.bytes.size());
  stops.IoCheck(io, path);
  file.Close();
  stops.IoCheck(io, path);
  // This is the high byte of the version word, so 0x0300 is refused while the low byte is not
  // looked at.
  if (config.bytes[1] != 2) stops.FileBaseLocate("Remote Access version mismatch!");

  std::string file_base = config.file_base_path();
  // Without a configured path the file base lies in the system directory.
  if (file_base.empty()) file_base = Cut(config.system_directory(), 60);
  FileBaseLocation location;
  location.files_ra_path = Cut(AddBackslash(config.system_directory()) + "files.ra", kPathCapacity);
  location.file_base_directory = file_base;
  return location;
}

void CheckFileBase(FileSystem& files, const std::string& files_ra_path,
                   const std::string& file_base_directory, Stops& stops) {
  // The host always offers what DOS 3.0 did, so the version test cannot fail.
  std::string files_ra = Cut(files_ra_path, kPathCapacity);
  // The backslash is added after the cut, so that a path of full length keeps its separator.
  std::string base = AddBackslash(Cut(file_base_directory, kPathCapacity));
  static constexpr struct {
    const char* subdirectory;
    const char* message;
  } kDirectories[] = {{"HDR", "Cannot find hdr dir, "},
                      {"IDX", "Cannot find idx dir, "},
                      {"TXT", "Cannot find txt dir, "}};
  for (const auto& directory : kDirectories) {
    std::string path = base + directory.subdirectory;
    if (!IsDirectory(files, path)) stops.FileBaseCheck(directory.message + path, path);
  }
  // Checked last, so a missing directory is named first.
  if (!IsPlainFile(files, files_ra)) stops.FileBaseCheck("Cannot find files.ra, " + files_ra, files_ra);
}

}  // namespace felm
