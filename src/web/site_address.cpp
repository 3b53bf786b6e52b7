#include "web/site_address.h"

#include "platform/cp437.h"

namespace felm {

std::string SiteAddressPrefix(std::string_view configured) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string utf8 = Cp437ToUtf8(configured);
  std::string out;
  for (unsigned char c : utf8) {
    if (c == '&') {
      out += "&amp;";
    } else if (c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\'' ||
               c == '\\' || c == '`' || c == '{' || c == '}' || c == '|' || c == '^') {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out;
}

}  // namespace felm
