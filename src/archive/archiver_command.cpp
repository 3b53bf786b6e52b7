/*
 * Describes one archiver run in two forms, a text line for a command interpreter and a program
 * with arguments for a direct start. Both take their command words from ArchiveCommandWords, so
 * they ask for the same operation.
 */
#include "archive/archiver_command.h"

#include <filesystem>

#include "archive/archive_names.h"

namespace felm {

std::string ArchiverCommandLine(const std::string& archiver, bool move,
                                const std::string& archive_name, const std::string& list_name) {
  return archiver + " " + ArchiveCommandWord(archiver, move, archive_name) + " " + list_name +
         " >nul:";
}

ChildRequest ArchiverRequest(FileSystem& files, const std::string& archiver, bool move,
                             const std::string& archive_name, const std::string& list_name) {
  ChildRequest request;
  request.command = ArchiverCommandLine(archiver, move, archive_name, list_name);
  ChildCommand& direct = request.direct;
  direct.program = files.HostPath(archiver);
  direct.arguments = ArchiveCommandWords(archiver, move);
  // The child starts in the list's directory, not in ours, so the archive goes by its host path
  // while the list can be a bare name.
  direct.arguments.push_back(files.HostPath(archive_name));
  const std::filesystem::path list = files.HostPath(list_name);
  // A name that begins with "-" must not read as an option.
  std::string list_argument = list.filename().string();
  if (list_argument.starts_with('-')) list_argument = "./" + list_argument;
  direct.arguments.push_back(list_argument);
  direct.working_directory = list.parent_path().string();
  direct.discard_output = true;
  return request;
}

}  // namespace felm
