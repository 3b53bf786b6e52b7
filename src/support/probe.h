#ifndef FELM_SUPPORT_PROBE_H_
#define FELM_SUPPORT_PROBE_H_

#include <string>

#include "platform/file_system.h"
#include "platform/io_status.h"

namespace felm {

// True when the file opens for reading; the file is closed again and the
// pending I/O error is taken and cleared either way. The whole name is
// tried. An empty name is never found.
bool ProbeFile(FileSystem& files, IoStatus& io, const std::string& name);
// The same, returning the open's code (0 when the file opened; the code for
// a missing file, 2, for an empty name), so that a failed probe can say why.
int ProbeFileCode(FileSystem& files, IoStatus& io, const std::string& name);

}  // namespace felm

#endif  // FELM_SUPPORT_PROBE_H_
