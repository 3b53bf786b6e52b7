/*
 * Words the host side of a problem: where a file lies or why it has no place. An unmapped drive is
 * looked for before a host path is asked for.
 */
#include "errors/host_place.h"

#include "errors/error_texts.h"

namespace felm {

std::string UnmappedDriveText(std::string_view drive) {
  // Only the letter goes into the variable's name: "D:" gives FELM_DRIVE_D.
  std::string letter(drive.substr(0, 1));
  return "drive " + std::string(drive) + " is not mapped (set FELM_DRIVE_" + letter + ")";
}

std::string HostPlace(FileSystem& files, const std::string& name) {
  std::string drive = files.UnmappedDrive(name);
  if (drive.empty()) return files.HostPath(name);
  return name + ": " + UnmappedDriveText(drive);
}

std::string HostProblem(FileSystem& files, const std::string& name, int code) {
  // The code is not used here.
  if (!files.UnmappedDrive(name).empty()) return HostPlace(files, name);
  return files.HostPath(name) + ": " + std::string(ErrorText(static_cast<unsigned>(code)));
}

std::string ProblemLine(std::string_view text, std::string_view detail) {
  std::string line(text);
  // A text that already names the host path says all the detail would.
  if (detail.empty() || line.find(detail) != std::string::npos) return line;
  if (line.empty()) return std::string(detail);
  return line + " (" + std::string(detail) + ")";
}

}  // namespace felm
