#ifndef FELM_PLATFORM_OUT_OF_MEMORY_H_
#define FELM_PLATFORM_OUT_OF_MEMORY_H_

namespace felm {

// A host service that failed for want of memory (ENOMEM from opendir or
// iconv_open) ends the program as a failed allocation does: through the
// installed new handler, which the exit report turns into run-time error
// 203. Without a handler, std::bad_alloc is thrown. Never a wrong answer
// such as "file not found".
[[noreturn]] void OutOfMemory();

}  // namespace felm

#endif  // FELM_PLATFORM_OUT_OF_MEMORY_H_
