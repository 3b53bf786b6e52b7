#ifndef FELM_PLATFORM_USABLE_CORES_H_
#define FELM_PLATFORM_USABLE_CORES_H_

namespace felm {

// The processor cores this process may run on (its affinity mask, as
// taskset sets it), at least 1.
int UsableCores();

}  // namespace felm

#endif  // FELM_PLATFORM_USABLE_CORES_H_
