#include "platform/resource_failure.h"

#include <cerrno>

namespace felm {
namespace {

// The program is single-threaded; one failure is the run's.
std::optional<ResourceFailure>& Noted() {
  static std::optional<ResourceFailure> noted;
  return noted;
}

}  // namespace

void NoteResourceFailure(int code, const std::string& path) {
  if (!Noted()) Noted() = ResourceFailure{code, path};
}

std::optional<ResourceFailure> NotedResourceFailure() { return Noted(); }

void ClearResourceFailure() { Noted().reset(); }

bool IsResourceErrno(int err) { return err == EMFILE || err == ENFILE || err == ENOMEM; }

}  // namespace felm
