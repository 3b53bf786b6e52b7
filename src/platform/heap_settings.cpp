#include "platform/heap_settings.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace felm {

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  // A fixed threshold also ends the moving one (and the trimming with it).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace felm
