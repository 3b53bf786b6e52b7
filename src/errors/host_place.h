#ifndef FELM_ERRORS_HOST_PLACE_H_
#define FELM_ERRORS_HOST_PLACE_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace felm {

// How the problem report names a file: its host path, the one a sysop can
// look at. A name on a drive that no FELM_DRIVE_X maps has no host path;
// it is then named as written, with
// "drive D: is not mapped (set FELM_DRIVE_D)", so that the cause is told
// instead of a made-up path and a misleading "Path not found".
std::string HostPlace(FileSystem& files, const std::string& name);

// "<host path>: <reason>" for a failed operation on `name` (DOS code
// `code`); for an unmapped drive the drive is the reason.
std::string HostProblem(FileSystem& files, const std::string& name, int code);

// "drive D: is not mapped (set FELM_DRIVE_D)" for `drive` "D:".
std::string UnmappedDriveText(std::string_view drive);

// One line of the problem report: the text, and the host detail (a host
// path and its reason) in parentheses when there is one and the text does
// not already hold it.
std::string ProblemLine(std::string_view text, std::string_view detail);

}  // namespace felm

#endif  // FELM_ERRORS_HOST_PLACE_H_
