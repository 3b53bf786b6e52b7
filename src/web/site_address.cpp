/*
 * Turns a configured CP437 address into an ASCII URL, and that URL into HTML-escaped text.
 */
#include "web/site_address.h"

#include "platform/cp437.h"
#include "web/web_ids.h"

namespace felm {

std::string SiteAddressUrl(std::string_view configured) {
  std::string utf8 = Cp437ToUtf8(configured);
  std::string out;
  for (unsigned char c : utf8) {
    // A "%" passes through, so escapes already in the address aren't doubled.
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\'' ||
               c == '\\' || c == '`' || c == '{' || c == '}' || c == '|' || c == '^') {
      AppendEscapedByte('%', c, &out);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  // An empty address stays empty instead of becoming "/".
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out;
}

std::string SiteAddressPrefix(std::string_view configured) {
  std::string out;
  for (char c : SiteAddressUrl(configured)) {
    // SiteAddressUrl has already escaped quotes and angle brackets, leaving only "&".
    if (c == '&') {
      out += "&amp;";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace felm
