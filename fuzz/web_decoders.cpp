/*
 * Strict readers that turn escaped HTML text, XML text or attribute values, and the inside of a
 * JSON string back into the UTF-8 text they stand for. Each first has DecodeUtf8 split its input
 * into code points, then walks these once, resolving references or escapes, and writes the result
 * through AppendUtf8. A character that should have been escaped, or a reference to one the format
 * may not hold, ends the walk with false and a message in *error. The output may then hold the
 * part decoded so far, so callers must go by the return value.
 */
#include "web_decoders.h"

#include <cstdint>

namespace felm::fuzz {
namespace {

// Returns false so that a reader can store its message and leave in one statement.
bool Fail(std::string* error, std::string what) {
  *error = std::move(what);
  return false;
}

// Besides U+FDD0 to U+FDEF these are the last two code points of each plane: the mask drops the
// low bit and the plane, so 0x1FFFF gives 0xFFFE.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// What a page may hold as a character (the HTML5 parser reports the rest as
// errors, and turns NUL and CR into other characters).
bool HtmlCharacter(char32_t c) {
  if (c == '\t' || c == '\n') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  // DecodeUtf8 already refuses raw surrogates; this catches those written as references, such as
  // "&#xD800;".
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c <= 0x10FFFF && !IsNoncharacter(c);
}

// XML 1.0 Char, without the C1 controls it discourages.
bool XmlCharacter(char32_t c) {
  // CR passes here because "&#13;" is a valid way to write it; DecodeXmlText refuses a raw one
  // separately.
  if (c == '\t' || c == '\n' || c == '\r') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c <= 0x10FFFF && c != 0xFFFE && c != 0xFFFF;
}

// A numeric character reference after its "&#": "N;" or "xH;" (or "XH;"
// in HTML). Advances *at past the ";".
bool NumericReference(const std::u32string& text, size_t* at, bool upper_x, char32_t* value) {
  size_t i = *at;
  int base = 10;
  if (i < text.size() && (text[i] == 'x' || (upper_x && text[i] == 'X'))) {
    base = 16;
    ++i;
  }
  uint64_t n = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] != ';'; ++i, ++digits) {
    char32_t c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<int>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<int>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<int>(c - 'A' + 10);
    } else {
      return false;
    }
    n = n * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after every digit, so n stays small enough that the next multiplication cannot
    // overflow, however many digits follow. Leading zeros are accepted.
    if (n > 0x10FFFF) return false;
  }
  // Refuses "&#;" and "&#x;", which have no digits, and a number that runs to the end of the text
  // without its ";". *at and *value are written only on success.
  if (digits == 0 || i == text.size()) return false;
  *at = i + 1;
  *value = static_cast<char32_t>(n);
  return true;
}

// A position equal to the text's size just fails to match; one beyond it would make compare throw.
bool StartsWith(const std::u32string& text, size_t at, std::u32string_view part) {
  return text.compare(at, part.size(), part) == 0;
}

struct Entity {
  std::u32string_view name;  // after the "&", with the ";"
  char32_t value;
};

// The references outside the numeric ones that each reader takes.
constexpr Entity kHtmlEntities[] = {{U"lt;", '<'}, {U"gt;", '>'}, {U"amp;", '&'}, {U"quot;", '"'}};
// Only XML takes "&apos;"; in HTML text an apostrophe has to come as a numeric reference such as
// "&#39;".
constexpr Entity kXmlEntities[] = {
    {U"lt;", '<'}, {U"gt;", '>'}, {U"amp;", '&'}, {U"quot;", '"'}, {U"apos;", '\''}};

// N is deduced from the table, so both tables fit. Since each name includes its ";", none is a
// prefix of another and the table order does not matter.
template <size_t N>
bool NamedReference(const std::u32string& text, size_t* at, const Entity (&entities)[N],
                    char32_t* value) {
  for (const Entity& entity : entities) {
    if (StartsWith(text, *at, entity.name)) {
      *at += entity.name.size();
      *value = entity.value;
      return true;
    }
  }
  return false;
}

std::string Hex(char32_t c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "U+";
  for (int shift = 20; shift >= 0; shift -= 4) {
    // Drops the leading zeros above four digits: '<' gives U+003C, 0x1F600 gives U+1F600. Testing
    // c >> shift rather than the one digit keeps the 0 in U+10FFFF.
    if (shift >= 16 && (c >> shift) == 0) continue;
    out.push_back(kDigits[(c >> shift) & 0xF]);
  }
  return out;
}

}  // namespace

// Does not check c: callers must have ruled out surrogates and values above 0x10FFFF. For example
// 0xE9 takes two bytes, 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool DecodeUtf8(std::string_view text, std::u32string* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // C0 and C1 could only start overlong forms, and F5 and up only values past 0x10FFFF, so they
    // get length 0 like a stray continuation byte.
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size())
      return Fail(error, "bad UTF-8 at byte " + std::to_string(i));
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return Fail(error, "bad UTF-8 at byte " + std::to_string(i));
      c = (c << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. It refuses overlong forms the
    // lead byte alone does not show: E0 80 80 decodes to 0, below 0x800.
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      return Fail(error, "bad UTF-8 at byte " + std::to_string(i));
    out->push_back(c);
    i += length;
  }
  return true;
}

bool DecodeHtmlText(std::string_view html, std::string* text, std::string* error) {
  std::u32string chars;
  if (!DecodeUtf8(html, &chars, error)) return false;
  text->clear();
  for (size_t i = 0; i < chars.size();) {
    char32_t c = chars[i++];
    if (c == '<' || c == '>' || c == '"' || c == '\'')
      return Fail(error, "raw " + Hex(c) + " at character " + std::to_string(i - 1));
    if (c == '&') {
      char32_t value = 0;
      bool numeric = i < chars.size() && chars[i] == '#';
      size_t at = numeric ? i + 1 : i;
      if (!(numeric ? NumericReference(chars, &at, true, &value)
                    : NamedReference(chars, &at, kHtmlEntities, &value)))
        return Fail(error, "\"&\" starts no reference at character " + std::to_string(i - 1));
      if (!HtmlCharacter(value)) return Fail(error, "reference to " + Hex(value));
      AppendUtf8(value, text);
      // Continuing after the reference keeps its result from being decoded again: "&amp;lt;" gives
      // "&lt;", not "<".
      i = at;
      continue;
    }
    if (!HtmlCharacter(c)) return Fail(error, Hex(c) + " at character " + std::to_string(i - 1));
    AppendUtf8(c, text);
  }
  return true;
}

bool DecodeXmlText(std::string_view xml, bool attribute, std::string* text, std::string* error) {
  std::u32string chars;
  if (!DecodeUtf8(xml, &chars, error)) return false;
  text->clear();
  for (size_t i = 0; i < chars.size();) {
    char32_t c = chars[i++];
    if (c == '<' || (attribute && c == '"'))
      return Fail(error, "raw " + Hex(c) + " at character " + std::to_string(i - 1));
    // The first "]" is already consumed, so only "]>" is left to match. A ">" elsewhere may stand
    // raw.
    if (c == ']' && StartsWith(chars, i, U"]>")) return Fail(error, "\"]]>\" in character data");
    // A parser turns a raw CR into a line feed, and a tab or line feed in an attribute into a
    // space, so these survive only as references.
    if (c == '\r' || (attribute && (c == '\t' || c == '\n')))
      return Fail(error,
                  Hex(c) + ", which a parser changes, at character " + std::to_string(i - 1));
    if (c == '&') {
      char32_t value = 0;
      bool numeric = i < chars.size() && chars[i] == '#';
      size_t at = numeric ? i + 1 : i;
      if (!(numeric ? NumericReference(chars, &at, false, &value)
                    : NamedReference(chars, &at, kXmlEntities, &value)))
        return Fail(error, "\"&\" starts no reference at character " + std::to_string(i - 1));
      if (!XmlCharacter(value)) return Fail(error, "reference to " + Hex(value));
      AppendUtf8(value, text);
      i = at;
      continue;
    }
    if (!XmlCharacter(c)) return Fail(error, Hex(c) + " at character " + std::to_string(i - 1));
    AppendUtf8(c, text);
  }
  return true;
}

bool DecodeJsonString(std::string_view json, std::string* text, std::string* error) {
  std::u32string chars;
  if (!DecodeUtf8(json, &chars, error)) return false;
  text->clear();
  // Reads exactly four hex digits at a position, failing if fewer are left.
  auto hex4 = [&chars](size_t at, char32_t* value) {
    if (at + 4 > chars.size()) return false;
    *value = 0;
    for (size_t k = at; k < at + 4; ++k) {
      char32_t c = chars[k];
      int digit = c >= '0' && c <= '9'   ? static_cast<int>(c - '0')
                  : c >= 'a' && c <= 'f' ? static_cast<int>(c - 'a' + 10)
                  : c >= 'A' && c <= 'F' ? static_cast<int>(c - 'A' + 10)
                                         : -1;
      if (digit < 0) return false;
      *value = *value * 16 + static_cast<char32_t>(digit);
    }
    return true;
  };
  for (size_t i = 0; i < chars.size();) {
    char32_t c = chars[i++];
    // U+2028 and U+2029 are legal raw in JSON but ended a line in older JavaScript string
    // literals; here they must be escaped.
    if (c < 0x20 || c == '"' || c == 0x2028 || c == 0x2029)
      return Fail(error, "raw " + Hex(c) + " at character " + std::to_string(i - 1));
    if (c != '\\') {
      AppendUtf8(c, text);
      continue;
    }
    if (i == chars.size()) return Fail(error, "\"\\\" at the end");
    char32_t escape = chars[i++];
    // The one-character escapes continue the outer loop; only "u" breaks out of the switch to the
    // code below it.
    switch (escape) {
      case '"':
      case '\\':
      case '/':
        AppendUtf8(escape, text);
        continue;
      case 'b':
        text->push_back('\b');
        continue;
      case 'f':
        text->push_back('\f');
        continue;
      case 'n':
        text->push_back('\n');
        continue;
      case 'r':
        text->push_back('\r');
        continue;
      case 't':
        text->push_back('\t');
        continue;
      case 'u':
        break;
      default:
        return Fail(error, "unknown escape at character " + std::to_string(i - 2));
    }
    char32_t value = 0;
    if (!hex4(i, &value))
      return Fail(error, "bad \\u escape at character " + std::to_string(i - 2));
    i += 4;
    if (value >= 0xDC00 && value <= 0xDFFF) return Fail(error, "lone low surrogate");
    if (value >= 0xD800 && value <= 0xDBFF) {
      char32_t low = 0;
      // A high surrogate must be followed directly by an escaped low one. The bounds test comes
      // first, so chars[i + 1] is never read past the end.
      if (i + 1 >= chars.size() || chars[i] != '\\' || chars[i + 1] != 'u' || !hex4(i + 2, &low) ||
          low < 0xDC00 || low > 0xDFFF)
        return Fail(error, "lone high surrogate");
      i += 6;
      value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(value, text);
  }
  return true;
}

}  // namespace felm::fuzz
