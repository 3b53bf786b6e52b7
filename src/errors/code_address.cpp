#include "errors/code_address.h"

#include <execinfo.h>

#include <limits>

// The linker marks the start of the program's image and the end of its code.
// Weak, so that a linker without them leaves the address lines out instead
// of failing the build.
extern "C" {
extern const char __executable_start[] __attribute__((weak));
extern const char etext[] __attribute__((weak));
}

namespace felm {

std::optional<uint32_t> CodeOffset(const void* where) {
  if (where == nullptr || __executable_start == nullptr || etext == nullptr) return std::nullopt;
  const auto address = reinterpret_cast<uintptr_t>(where);
  const auto start = reinterpret_cast<uintptr_t>(__executable_start);
  const auto end = reinterpret_cast<uintptr_t>(etext);
  if (address < start || address >= end) return std::nullopt;
  const uintptr_t offset = address - start;
  if (offset > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(offset);
}

const void* CallSite(const void* return_address) {
  if (return_address == nullptr) return nullptr;
  return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(return_address) - 1);
}

const void* FirstProgramCaller(int skip) {
  void* frames[32];
  const int count = backtrace(frames, 32);
  for (int i = skip; i < count; ++i) {
    const void* call = CallSite(frames[i]);
    if (CodeOffset(call).has_value()) return call;
  }
  return nullptr;
}

}  // namespace felm
