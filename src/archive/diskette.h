#ifndef FELM_ARCHIVE_DISKETTE_H_
#define FELM_ARCHIVE_DISKETTE_H_

#include "platform/memory_drivers.h"

namespace felm {

// True when the drive is a diskette drive, by what DOS tells of its media
// and FATs. A substituted drive is judged by the drive it stands for. Not a
// valid drive letter, or a drive DOS does not describe: false.
bool IsDisketteDrive(DriveInformation& drives, char letter);

// The rule itself: more than one FAT, and a media byte of F9h or above (but
// not FDh with other than 2 sectors per FAT), or media F0h with highest
// cluster 2848.
bool LooksLikeDiskette(const DriveParameters& parameters);

}  // namespace felm

#endif  // FELM_ARCHIVE_DISKETTE_H_
