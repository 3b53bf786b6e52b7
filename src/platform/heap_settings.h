#ifndef FELM_PLATFORM_HEAP_SETTINGS_H_
#define FELM_PLATFORM_HEAP_SETTINGS_H_

namespace felm {

// Sets the C library's heap so that a large block goes back to the system
// when it is freed. Without it the GNU allocator raises its threshold for
// mapping blocks of their own after each large free, and the run's large
// buffers (the recordings of the pipelined pass, the web site's batches)
// then stay in the heap of each thread that used them: a run on many
// threads keeps several megabytes it does not use. A free heap top of up
// to 1 MB is kept for the next allocations. Does nothing elsewhere.
void KeepLargeBlocksApart();

}  // namespace felm

#endif  // FELM_PLATFORM_HEAP_SETTINGS_H_
