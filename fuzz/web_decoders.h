#ifndef FELM_FUZZ_WEB_DECODERS_H_
#define FELM_FUZZ_WEB_DECODERS_H_

#include <string>
#include <string_view>

namespace felm::fuzz {

// Strict readers of the site's and the feeds' texts, for the fuzz targets:
// each takes what a browser, an XML parser or a JSON parser would take the
// text for, and refuses (false, with `error` saying why) anything that one
// of them would read as markup, change, or reject, even where another
// reader would let it pass. The decoded text is UTF-8.

// UTF-8 in its shortest form, no surrogates, nothing above U+10FFFF.
bool DecodeUtf8(std::string_view text, std::u32string* out, std::string* error);
void AppendUtf8(char32_t c, std::string* out);

// An HTML5 text node or a quoted attribute value (either quote): no "<",
// ">", '"' or "'"; "&" only in &lt; &gt; &amp; &quot; &#39; or a numeric
// reference (&#N; &#xH;) to a character a page may hold; no NUL, CR or
// other control character but TAB and LF, no noncharacter.
bool DecodeHtmlText(std::string_view html, std::string* text, std::string* error);

// XML 1.0 character data, or with `attribute` a double-quoted attribute
// value: only Char (XML 1.0 section 2.2), without the discouraged C1
// controls; no "<", and no "&" but the five predefined entities and
// numeric references to Char; no "]]>"; no CR (a parser turns it into LF);
// in an attribute no '"' and no TAB or LF either (a parser makes them
// spaces).
bool DecodeXmlText(std::string_view xml, bool attribute, std::string* text, std::string* error);

// The inside of a JSON string (RFC 8259) that is also a JavaScript string
// literal of any edition: no raw control character, '"' or "\"; only the
// JSON escapes, \u escapes of surrogates only in pairs; no raw U+2028 or
// U+2029, which end a line in older JavaScript.
bool DecodeJsonString(std::string_view json, std::string* text, std::string* error);

}  // namespace felm::fuzz

#endif  // FELM_FUZZ_WEB_DECODERS_H_
