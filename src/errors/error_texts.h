#ifndef FELM_ERRORS_ERROR_TEXTS_H_
#define FELM_ERRORS_ERROR_TEXTS_H_

#include <string_view>

namespace felm {

// The message for a DOS error code, a run-time I/O code or a run-time error
// number; "Unknown Error" for codes without an entry.
std::string_view ErrorText(unsigned code);

}  // namespace felm

#endif  // FELM_ERRORS_ERROR_TEXTS_H_
