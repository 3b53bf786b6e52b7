#ifndef FELM_WEB_JSON_TEXT_H_
#define FELM_WEB_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace felm {

// Board text (CP437) as the inside of a JSON string: UTF-8 whatever the
// run's locale, `"` and `\` escaped, a CR LF pair as "\n" and every other
// control byte as the glyph a PC screen shows for it (as on the pages), so
// that no byte of a caller's text can end the string or break the file.
void AppendJsonText(std::string_view cp437, std::string* out);
std::string JsonText(std::string_view cp437);

}  // namespace felm

#endif  // FELM_WEB_JSON_TEXT_H_
