#ifndef FELM_ARCHIVE_ARCHIVER_COMMAND_H_
#define FELM_ARCHIVE_ARCHIVER_COMMAND_H_

#include <string>

#include "archive/swap_runner.h"
#include "platform/file_system.h"

namespace felm {

// The command line, byte for byte: the archiver, a space, the command word
// with the archive name, a space, the list and " >nul:".
std::string ArchiverCommandLine(const std::string& archiver, bool move,
                                const std::string& archive_name, const std::string& list_name);

// The archiver's run: the command line for a command interpreter, and the
// same without one. Then the archiver file runs by its host path with the
// command words, the archive's host path and the list's own name, in the
// list's directory, so that the archive holds the bare list name as DOS
// archivers store it; its standard output is discarded.
ChildRequest ArchiverRequest(FileSystem& files, const std::string& archiver, bool move,
                             const std::string& archive_name, const std::string& list_name);

}  // namespace felm

#endif  // FELM_ARCHIVE_ARCHIVER_COMMAND_H_
