#ifndef FELM_SUPPORT_GROUPED_DIGITS_H_
#define FELM_SUPPORT_GROUPED_DIGITS_H_

#include <string>
#include <string_view>

// Figures as the lists and pages show them: commas between groups of three.
namespace felm {

// Commas between groups of three digits: 1234567 becomes 1,234,567.
std::string GroupDigits(std::string digits);
// The same appended to `out`, for texts built entry by entry.
void AppendGroupedDigits(std::string_view digits, std::string* out);

}  // namespace felm

#endif  // FELM_SUPPORT_GROUPED_DIGITS_H_
