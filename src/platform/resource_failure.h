#ifndef FELM_PLATFORM_RESOURCE_FAILURE_H_
#define FELM_PLATFORM_RESOURCE_FAILURE_H_

#include <optional>
#include <string>

// A host operation that failed for want of a resource (too many open
// files, no memory for the kernel's part) says nothing about the file it was
// about: the file may well exist and be readable. So such a failure is kept
// here, beside the code the operation returns, and the program's checks
// (the stops, the warnings, publishing a list) take it for the I/O failure
// it is instead of a missing or unreadable file. A caller that meets it and
// deals with it (by closing files and trying again) clears it.
namespace felm {

struct ResourceFailure {
  int code = 0;      // the DOS code: 4 too many open files, 8 insufficient memory
  std::string path;  // the host path the operation was about
};

// Keeps the first failure until it is cleared.
void NoteResourceFailure(int code, const std::string& path);
std::optional<ResourceFailure> NotedResourceFailure();
void ClearResourceFailure();

// True for the host errors that are such a failure (EMFILE, ENFILE, ENOMEM).
bool IsResourceErrno(int err);

}  // namespace felm

#endif  // FELM_PLATFORM_RESOURCE_FAILURE_H_
