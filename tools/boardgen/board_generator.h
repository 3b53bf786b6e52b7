#ifndef FELM_BOARDGEN_BOARD_GENERATOR_H_
#define FELM_BOARDGEN_BOARD_GENERATOR_H_

#include <string>
#include <vector>

#include "boardgen/board_params.h"
#include "radata/files_ra.h"

namespace felm {

// Writes a complete board into the host directory `host_dir` (created when
// missing), all paths inside being host paths, or DOS paths when
// params.dos_drive names a drive (the board must then lie on it):
//   CONFIG.RA    version 0x0200, file base <dir>/FDB/, system log <dir>/SYSTEM.LOG
//   SYSTEM.LOG   empty, so that the activity log is on
//   FILES.RA     params.areas areas
//   FDB/HDR, FDB/IDX, FDB/TXT   every area's file database
//   FELM.CFG     a section listing every area into LISTS/ALLFILES.TXT and
//                LISTS/NEWFILES.TXT, and one listing groups 1..groups group by
//                group into LISTS/GROUPS.TXT
//   LISTS/       empty, for the lists
//   FELM.ENV     only on a DOS drive: the drive mapping and RA for the run
// With params.mixed_case the file base's names then take lower and mixed
// case (MixFileBaseCase); the paths inside the board's files stay upper case.
// The same parameters give the same bytes. Returns false, with the reason in
// *error when given, when a file cannot be written or `host_dir` is too long
// for the paths the board holds (the file-base path has room for 60
// characters).
bool GenerateBoard(const std::string& host_dir, const BoardParams& params,
                   std::string* error = nullptr);

// The board's root: `host_dir` made absolute, without a trailing "/".
std::string BoardRoot(const std::string& host_dir);
// The file-base path of the board at `root`, as CONFIG.RA holds it.
std::string FileBasePath(const std::string& root);

// The FILES.RA records of the board in `host_dir`.
std::vector<FileAreaRecord> MakeAreaRecords(const std::string& host_dir, const BoardParams& params);

// The FELM.CFG text of the board in `host_dir`, with CR LF line ends.
std::string MakeFelmCfg(const std::string& host_dir, const BoardParams& params);

}  // namespace felm

#endif  // FELM_BOARDGEN_BOARD_GENERATOR_H_
