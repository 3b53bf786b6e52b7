#ifndef FELM_PLATFORM_CP437_H_
#define FELM_PLATFORM_CP437_H_

#include <string>
#include <string_view>

namespace felm {

// The UTF-8 form of CP437 text as a PC screen shows it. The control bytes
// 0x00-0x1F and 0x7F become their screen glyphs (a smiley, the arrows,
// the house), so that no byte of a board's text can act as a terminal
// control sequence. Bytes the host cannot convert become "?".
void AppendCp437AsUtf8(std::string_view text, std::string* out);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace felm

#endif  // FELM_PLATFORM_CP437_H_
