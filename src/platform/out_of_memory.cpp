/*
 * Calls the new handler once, then throws if it returns.
 */
#include "platform/out_of_memory.h"

#include <new>

namespace felm {

void OutOfMemory() {
  if (std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

}  // namespace felm
