#ifndef FELM_SUPPORT_TEXT_H_
#define FELM_SUPPORT_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

// Fixed-width text fields and number conversions. Texts are byte strings
// (CP437); the board's length-prefixed strings hold at most 255 bytes, and
// each variable has its own capacity, applied with Cut().
namespace felm {

constexpr size_t kPathCapacity = 79;
constexpr size_t kTextCapacity = 255;

// The first `capacity` bytes of the text.
std::string Cut(std::string_view text, size_t capacity);
// The text up to its first zero byte. A zero byte ends every name on the
// host and is never list text, so names and texts from the board's files
// and FELM.CFG end there.
std::string_view BeforeZero(std::string_view text);

// Exactly `width` characters: the text left-aligned and filled, or cut on the right.
std::string PadRight(std::string_view text, size_t width, char fill = ' ');
// Exactly `width` characters: the text right-aligned and filled on the left,
// or cut on the right.
std::string PadLeft(std::string_view text, size_t width, char fill = ' ');
// Exactly `width` characters: the text centred, the odd fill character on the
// right; a longer text is cut on both sides, the odd character on the right.
std::string CenterText(std::string_view text, size_t width, char fill = ' ');

// a-z to A-Z; every other byte stays.
std::string UpperCase(std::string_view text);
// Without leading and trailing spaces (0x20 only).
std::string Trim(std::string_view text);
std::string LeftPart(std::string_view text, size_t count);
std::string RightPart(std::string_view text, size_t count);

std::string NumberText(int64_t value);
// Optional leading spaces, optional sign, decimal digits or "$" and hex
// digits, nothing after them; anything else is 0.
int32_t TextToInt32(std::string_view text);
// TextToInt32, then the low 16 bits as a signed number.
int16_t TextToInt16(std::string_view text);

}  // namespace felm

#endif  // FELM_SUPPORT_TEXT_H_
