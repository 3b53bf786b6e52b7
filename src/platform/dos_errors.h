#ifndef FELM_PLATFORM_DOS_ERRORS_H_
#define FELM_PLATFORM_DOS_ERRORS_H_

// The error codes the program speaks: DOS function codes and the run-time
// library's I/O codes. Every host failure is turned into one of these by
// DosErrorFromErrno() (posix_file_system.cpp), the only errno mapping.
namespace felm::dos {

constexpr int kOk = 0;
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInsufficientMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kNotSameDevice = 17;
constexpr int kWriteProtected = 19;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kFileExists = 80;

// Run-time I/O errors.
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;  // also "disk full": a short write
constexpr int kFileNotAssigned = 102;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;
constexpr int kInvalidNumericFormat = 106;

// File attribute bits as the DOS "get attributes" service reports them.
constexpr unsigned char kAttrReadOnly = 0x01;
constexpr unsigned char kAttrDirectory = 0x10;

}  // namespace felm::dos

#endif  // FELM_PLATFORM_DOS_ERRORS_H_
