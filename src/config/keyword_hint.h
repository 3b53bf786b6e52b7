#ifndef FELM_CONFIG_KEYWORD_HINT_H_
#define FELM_CONFIG_KEYWORD_HINT_H_

#include <string>
#include <string_view>

namespace felm {

// What a sysop most likely meant by a FELM.CFG line that matched no
// keyword, as a short sentence for the "Unknown line" warning; empty when
// no keyword is near. Keywords are case-sensitive and start the line
// followed by one space, so the hints cover a keyword in another case or
// after blanks, one followed by a tab, a bare "ARCHIVER" (which must be
// written "ARCHIVER " to turn the archiver off), a keyword without its
// value, a misspelt keyword (at most two letters off) and a section end
// "***" with blanks around it.
std::string KeywordHint(std::string_view line);

}  // namespace felm

#endif  // FELM_CONFIG_KEYWORD_HINT_H_
