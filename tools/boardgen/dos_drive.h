#ifndef FELM_BOARDGEN_DOS_DRIVE_H_
#define FELM_BOARDGEN_DOS_DRIVE_H_

#include <string>
#include <string_view>

namespace felm {

// A DOS drive letter and the host directory it stands for, as FELM finds it
// in FELM_DRIVE_<letter>. A board generated on such a drive holds DOS paths
// (C:\RA\FDB\) in CONFIG.RA, FILES.RA and FELM.CFG, as a DOS board would.
struct DosDrive {
  char letter = 0;  // 'A'..'Z'; 0: no drive, the board holds host paths
  std::string host_root;  // absolute, normalised, without a trailing "/"
};

// Reads "C=/srv/dosc" (letter in either case, a non-empty directory).
bool ParseDosDrive(std::string_view text, DosDrive* drive);

// Whether the absolute, normalised host path lies on the drive (the root
// itself included).
bool LiesOnDrive(const std::string& host_path, const DosDrive& drive);

// The name the board's files use for an absolute, normalised host path: the
// host path itself without a drive; on a drive "C:\" and the rest below the
// drive's root with backslashes, upper-cased as DOS writes names. A trailing
// "/" stays a trailing "\".
// REQUIRES: LiesOnDrive(host_path, drive) when drive.letter is set.
std::string BoardName(const std::string& host_path, const DosDrive& drive);

// "FELM_DRIVE_C".
std::string DriveVariable(const DosDrive& drive);

// The environment a FELM run on the board at `root` needs, one NAME=VALUE
// line each with the value in single quotes, readable by sh and by systemd's
// EnvironmentFile=: the drive mapping, then RA.
std::string BoardEnvironment(const std::string& root, const DosDrive& drive);

}  // namespace felm

#endif  // FELM_BOARDGEN_DOS_DRIVE_H_
