#ifndef FELM_ARCHIVE_ARCHIVER_SEARCH_H_
#define FELM_ARCHIVE_ARCHIVER_SEARCH_H_

#include <string>

#include "platform/file_system.h"

namespace felm {

// The name under which the archiver's file is found: the name as given
// (relative to the current directory when it has no path), else the first
// PATH directory that holds it, joined with a backslash (with "/" for a
// host directory, one that begins with "/"). Only a file counts,
// not a directory. Empty when it is found nowhere.
std::string FindArchiver(FileSystem& files, const std::string& name,
                         const std::string& path_value);

// Where FindArchiver looked, for the report of an archiver not found:
// "looked for <host path> and in the PATH directories <host paths>", so
// that a sysop sees which PATH the nightly job had.
std::string WhereArchiverWasSought(FileSystem& files, const std::string& name,
                                   const std::string& path_value);

}  // namespace felm

#endif  // FELM_ARCHIVE_ARCHIVER_SEARCH_H_
