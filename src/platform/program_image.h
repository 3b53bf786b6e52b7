#ifndef FELM_PLATFORM_PROGRAM_IMAGE_H_
#define FELM_PLATFORM_PROGRAM_IMAGE_H_

#include <cstddef>
#include <functional>

namespace felm {

// Reads the running program's own executable file, piece by piece, into
// `piece`. False, after whatever pieces came, where the host does not tell
// which file that is or it cannot be read whole.
bool ReadProgramImage(const std::function<void(const char* data, size_t size)>& piece);

}  // namespace felm

#endif  // FELM_PLATFORM_PROGRAM_IMAGE_H_
