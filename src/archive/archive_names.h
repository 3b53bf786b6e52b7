#ifndef FELM_ARCHIVE_ARCHIVE_NAMES_H_
#define FELM_ARCHIVE_ARCHIVE_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

// What the archiver's name says: the archive's extension and the command
// word put in front of the archive name. The name is looked at whole, its
// directory part included, in upper case.
namespace felm {

// The extension of the last key that occurs in the name (ZIP, ARJ, LHA,
// UC, SQZ, RAR in this order); `current` when none occurs.
std::string ArchiveExtension(std::string_view archiver, const std::string& current);

// The archive name with the command word in front of it: " a " (add) or
// " m " (move) for ARJ, LHA, UC, SQZ and RAR; nothing (add) or " -m "
// (move) for ZIP. With the move method a name holding ZIP and another key
// gets both, " m " first.
std::string ArchiveCommandWord(std::string_view archiver, bool move, const std::string& archive);

// The words of ArchiveCommandWord's command, in the order they stand.
std::vector<std::string> ArchiveCommandWords(std::string_view archiver, bool move);

// The list's name up to and including the first "." of its file name,
// followed by the extension. A name without a "." gets one.
std::string ArchiveName(const std::string& list_name, const std::string& extension);

// The name without its directory and drive.
std::string NamePart(const std::string& name);

}  // namespace felm

#endif  // FELM_ARCHIVE_ARCHIVE_NAMES_H_
