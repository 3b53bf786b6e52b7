#ifndef FELM_SUPPORT_GUARDED_FILES_H_
#define FELM_SUPPORT_GUARDED_FILES_H_

#include <string>

#include "platform/file_system.h"
#include "platform/io_status.h"

// The guarded file operations: they report a failure as their result (0, a
// DOS error code or a run-time I/O code) instead of stopping, and leave no
// pending I/O error behind. Names are used whole: a host path may be longer
// than a DOS one, and a cut name would put the file under another name.
namespace felm {

// Copies the file's bytes into `destination`, created anew and flushed to
// the disk. A copy that fails half way is deleted; the source is never
// touched. Date, time and attributes are not carried over.
int CopyFile(FileSystem& files, IoStatus& io, const std::string& source,
             const std::string& destination);

// Moves the file to `destination`, replacing an existing file there in one
// step (someone reading the destination finds the old file or the new one,
// never none). Across file systems the file is copied into a temporary name
// beside the destination, flushed, renamed over it, and only then is the
// source deleted; a failed copy leaves the source as it was and no partial
// destination. Two names of one host file (they differ only in letter case
// or separators) leave the file where it is.
int MoveFile(FileSystem& files, IoStatus& io, const std::string& source,
             const std::string& destination);

}  // namespace felm

#endif  // FELM_SUPPORT_GUARDED_FILES_H_
