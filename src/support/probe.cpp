#include "support/probe.h"

#include "platform/dos_errors.h"
#include "platform/dos_file.h"

namespace felm {

bool ProbeFile(FileSystem& files, IoStatus& io, const std::string& name) {
  return ProbeFileCode(files, io, name) == 0;
}

int ProbeFileCode(FileSystem& files, IoStatus& io, const std::string& name) {
  if (name.empty()) return dos::kFileNotFound;
  // A code left by an earlier operation must not decide this probe.
  io.Take();
  TextFile file(&files, &io);
  file.Assign(name);
  file.Reset();
  if (file.is_open()) file.Close();
  return io.Take();
}

}  // namespace felm
