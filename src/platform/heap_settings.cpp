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
  // Up to 1 MB free at the heap's top stays for the next allocations: the
  // compaction takes and gives back some 600 KB of buffers for every area,
  // and each time those pages went back to the system they came again as
  // page faults (some 13,000 on 300 areas).
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace felm
