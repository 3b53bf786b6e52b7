#ifndef FELM_LISTS_BOX_CHARS_H_
#define FELM_LISTS_BOX_CHARS_H_

#include <string_view>

// The CP437 box-drawing and shading characters of the lists. The lists are
// CP437 bytes, so these are single bytes, not UTF-8.
namespace felm::box {

inline constexpr std::string_view kTopLeft = "\xDA";  // single-line corner
inline constexpr std::string_view kHorizontal = "\xC4";
inline constexpr std::string_view kTopRight = "\xBF";
inline constexpr std::string_view kVertical = "\xB3";
inline constexpr std::string_view kBottomLeft = "\xC0";
inline constexpr std::string_view kBottomRight = "\xD9";
inline constexpr std::string_view kDoubleTopLeft = "\xD5";  // double horizontal
inline constexpr std::string_view kDoubleHorizontal = "\xCD";
inline constexpr std::string_view kDoubleTopRight = "\xB8";
inline constexpr std::string_view kDoubleBottomLeft = "\xD4";
inline constexpr std::string_view kDoubleBottomRight = "\xBE";
inline constexpr std::string_view kShadeDark = "\xB2";
inline constexpr std::string_view kShadeMedium = "\xB1";
inline constexpr std::string_view kShadeLight = "\xB0";

}  // namespace felm::box

#endif  // FELM_LISTS_BOX_CHARS_H_
