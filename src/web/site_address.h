#ifndef FELM_WEB_SITE_ADDRESS_H_
#define FELM_WEB_SITE_ADDRESS_H_

#include <string>
#include <string_view>

namespace felm {

// The site's public address (HTML_SITE_URL) as the start of the feeds'
// links: converted from CP437 to UTF-8, every byte that may not stand in a
// URL (blanks, controls, quotes, angle brackets, bytes above 127)
// percent-encoded, a "/" added when it does not end in one, and escaped for
// an XML attribute. "" for "" (the links are then relative to the feed).
std::string SiteAddressPrefix(std::string_view configured);
// The same prefix before its escaping for XML ("&" stays): printable ASCII
// without quotes or backslashes, as a JSON string takes it.
std::string SiteAddressUrl(std::string_view configured);

}  // namespace felm

#endif  // FELM_WEB_SITE_ADDRESS_H_
