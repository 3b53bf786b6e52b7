#ifndef FELM_VIEWER_HOST_TERMINAL_KEYS_H_
#define FELM_VIEWER_HOST_TERMINAL_KEYS_H_

#include <cstddef>
#include <string_view>

namespace felm {

// The BIOS key word (scan code << 8 | character) of the first key in the
// bytes a terminal sent: letters, digits, Enter, Backspace, Space and Esc,
// the cursor and page keys and F1 in the xterm, VT and Linux console forms.
// *used receives the bytes the key took. Returns 0 with *used 0 when the
// bytes end inside an escape sequence (a lone ESC among them: the caller
// waits a moment for more, then takes it as the Esc key with
// `escape_complete`). Bytes that make no key (the rest of a UTF-8
// character, an unknown sequence) give 0 with *used > 0.
unsigned DecodeTerminalKey(std::string_view bytes, bool escape_complete, size_t* used);

}  // namespace felm

#endif  // FELM_VIEWER_HOST_TERMINAL_KEYS_H_
