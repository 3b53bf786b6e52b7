#ifndef FELM_VIEWER_STUB_MZ_HEADER_H_
#define FELM_VIEWER_STUB_MZ_HEADER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace felm {

constexpr size_t kMzHeaderSize = 32;
// The part of the header that tells the image size: the last-page byte
// count at offset 2 and the page count at offset 4.
constexpr size_t kMzSizeFieldsEnd = 28;

// The length of the executable image that an MZ header describes: with p
// the 512-byte page count and b the bytes used in the last page,
// (p - 1) * 512 + b, or p * 512 when b is 0. -1 when `header` is shorter
// than the size fields.
int64_t MzImageLength(std::string_view header);

// A DOS executable that starts exactly as the .COM program `com` would:
// a 32-byte header without relocations whose page counts describe the
// image exactly, then the .COM bytes (loaded at offset 100h of a segment
// whose start is the PSP).
std::string WrapComAsMz(std::string_view com);

}  // namespace felm

#endif  // FELM_VIEWER_STUB_MZ_HEADER_H_
