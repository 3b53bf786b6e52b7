#ifndef FELM_ARCHIVE_COMPRESS_LIST_H_
#define FELM_ARCHIVE_COMPRESS_LIST_H_

#include "archive/archive_context.h"
#include "config/run_section.h"

namespace felm {

// The swap file of the child runs, in the current directory.
constexpr const char* kSwapFileName = "FELM.SWP";

// Packs one finished list with the section's archiver. The allfiles step
// searches for the archiver (ARCHIVER becomes the name it was found under)
// and sets archiver_found; the newfiles step relies on that. Stops the
// program when the disk is almost full.
void CompressList(ArchiveContext& context, ArchiveState& state, RunSection& section,
                  ListKind kind);

// Why the archive name must not be handed to the archiver (a device, FIFO,
// socket or directory stands there), or "" when it may.
std::string RefusedArchiveName(FileSystem& files, const std::string& archive_name);

}  // namespace felm

#endif  // FELM_ARCHIVE_COMPRESS_LIST_H_
