#ifndef FELM_SUPPORT_CRC32_H_
#define FELM_SUPPORT_CRC32_H_

#include <cstddef>
#include <cstdint>

namespace felm {

// One table-driven step of the reflected CRC-32 (0xEDB88320) without the
// customary inversions: the caller picks the start value.
uint32_t UpdateCrc32(uint32_t running, const void* data, size_t count);

}  // namespace felm

#endif  // FELM_SUPPORT_CRC32_H_
