#ifndef FELM_PLATFORM_CP437_H_
#define FELM_PLATFORM_CP437_H_

#include <string>
#include <string_view>

namespace felm {

// The UTF-8 form of CP437 text as a PC screen shows it (or its form in the
// character set chosen with SetOutputCharset). The control bytes
// 0x00-0x1F and 0x7F become their screen glyphs (a smiley, the arrows,
// the house), so that no byte of a board's text can act as a terminal
// control sequence. Bytes the host cannot convert become "?".
void AppendCp437AsUtf8(std::string_view text, std::string* out);
std::string Cp437ToUtf8(std::string_view text);

// The character set the output is written in, from the locale (nl_langinfo
// CODESET): CP437 text then goes out in that set, with "-", "|" or "+" for
// a box-drawing character and "?" for any other character the set lacks, instead of as UTF-8 bytes the terminal would garble. UTF-8
// (the default) keeps the glyphs above. False, with UTF-8 kept, for a set
// the host cannot convert to.
bool SetOutputCharset(std::string_view charset);

}  // namespace felm

#endif  // FELM_PLATFORM_CP437_H_
