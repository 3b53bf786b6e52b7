#ifndef FELM_RADATA_FDB_SWITCH_STEPS_H_
#define FELM_RADATA_FDB_SWITCH_STEPS_H_

#include <cstdint>
#include <string>

#include "errors/stops.h"
#include "platform/dos_file.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "radata/fdb_switch.h"

// The file operations of the switch and of its recovery. Each stops the
// program when it fails.
namespace felm::switch_steps {

void Check(IoStatus& io, Stops& stops, const std::string& name);
void SyncDirectory(FileSystem& files, IoStatus& io, Stops& stops, const std::string& directory);
void SyncFileSystem(FileSystem& files, IoStatus& io, Stops& stops, const std::string& directory);
void ReplaceFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& from,
                 const std::string& to);
// As ReplaceFile, through FileSystem::ReplaceAsListed when `as_listed`.
void ReplaceListedFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& from,
                       const std::string& to, bool as_listed);
// Whether the file is there. Only "not found" means it is not: a test that
// fails for another reason stops the program, or a switch could be taken for
// done when it is not.
bool Exists(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name);
// A work file another run still holds open stops the program instead of
// vanishing under it.
void DeleteHeldFile(FileSystem& files, IoStatus& io, Stops& stops, const std::string& name);
// The marker's removal is made durable before anything else happens, so
// that no marker comes back after a power failure to speak for files
// written later. REQUIRES: `marker` is open.
void RemoveMarker(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                  DosFile& marker);

}  // namespace felm::switch_steps

#endif  // FELM_RADATA_FDB_SWITCH_STEPS_H_
