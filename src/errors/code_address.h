#ifndef FELM_ERRORS_CODE_ADDRESS_H_
#define FELM_ERRORS_CODE_ADDRESS_H_

#include <cstdint>
#include <optional>

namespace felm {

// The offset of a code address from the start of the program's image, or
// nothing when the address lies outside the program's own code (in a
// shared library, say) or the offset needs more than 32 bits. Safe in a
// signal handler.
std::optional<uint32_t> CodeOffset(const void* where);

// The first return address on the current stack, past `skip` frames (the
// first of them this function's own), that lies in the program's own code;
// nullptr when there is none. Like CallSite, it names the call.
const void* FirstProgramCaller(int skip);

// The place of the call that `return_address` returns from: one byte back,
// inside the call instruction (after a call that does not return, the
// return address may be the start of the next function).
const void* CallSite(const void* return_address);

}  // namespace felm

#endif  // FELM_ERRORS_CODE_ADDRESS_H_
