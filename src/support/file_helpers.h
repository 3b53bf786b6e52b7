#ifndef FELM_SUPPORT_FILE_HELPERS_H_
#define FELM_SUPPORT_FILE_HELPERS_H_

#include <cstdint>
#include <string>

#include "platform/dos_file.h"
#include "platform/file_system.h"
#include "platform/io_status.h"

// Thin helpers over the file services. Existence tests never touch the
// pending I/O error; DeleteFile and RenameFile report through both their
// result and the pending error.
namespace felm {

bool IsDirectory(FileSystem& files, const std::string& path);
bool IsPlainFile(FileSystem& files, const std::string& path);
int DeleteFile(FileSystem& files, IoStatus& io, const std::string& path);
int RenameFile(FileSystem& files, IoStatus& io, const std::string& from, const std::string& to);
// Whole records in the open file; the file is left at its start.
int64_t RecordCount(DosFile& file, size_t record_size, IoStatus& io);
// Free bytes of a drive (0 current); -1 for an invalid drive.
int64_t DiskFreeBytes(FileSystem& files, int drive = 0);
// True when a free-space figure leaves too little room to go on
// (32,768 bytes or less, unless it is the untrusted marker 1).
bool IsDiskAlmostFull(int64_t free_bytes);

}  // namespace felm

#endif  // FELM_SUPPORT_FILE_HELPERS_H_
