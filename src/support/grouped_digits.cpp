/*
 * Splits a run of digits into a lead of one to three and full groups after it, a comma before
 * each.
 */
#include "support/grouped_digits.h"

namespace felm {

std::string GroupDigits(std::string digits) {
  std::string grouped;
  AppendGroupedDigits(digits, &grouped);
  return grouped;
}

void AppendGroupedDigits(std::string_view digits, std::string* out) {
  // The sign is no digit: -123456 is -123,456, never -,123,456.
  if (!digits.empty() && digits[0] == '-') {
    out->push_back('-');
    digits.remove_prefix(1);
  }
  // A length divisible by three takes a full lead, so 123456 starts with 123, not a comma.
  size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out->append(digits.substr(0, lead));
  for (size_t at = lead; at < digits.size(); at += 3) {
    out->push_back(',');
    out->append(digits.substr(at, 3));
  }
}

}  // namespace felm
