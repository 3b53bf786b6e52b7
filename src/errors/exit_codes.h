#ifndef FELM_ERRORS_EXIT_CODES_H_
#define FELM_ERRORS_EXIT_CODES_H_

// Exit codes of the program. A nightly job can tell a clean run (0) from a
// run with warnings (1) and from each stop (3 and up). Run-time errors exit
// with their own number (200 and up); a run ended by a signal with 128 plus
// the signal's number.
namespace felm {

enum ExitCode : int {
  kExitOk = 0,
  kExitWarnings = 1,  // a section skipped, an archiver not found, a list not moved
  kExitUsage = 2,
  kExitConfigRaMissing = 3,
  kExitConfigRaVersion = 4,
  kExitConfigFileMissing = 5,
  kExitFilesRaMissing = 6,
  kExitFileBaseLocate = 7,  // CONFIG.RA unusable for a compaction
  kExitFileBaseCheck = 8,   // file base directories or FILES.RA missing
  kExitDiskFull = 9,
  kExitFileBaseUnpacked = 10,
  kExitIoFailure = 11,
  kExitAnotherRun = 12,  // another FELM run holds this board; nothing touched
};

}  // namespace felm

#endif  // FELM_ERRORS_EXIT_CODES_H_
