#ifndef FELM_LISTS_BOXES_H_
#define FELM_LISTS_BOXES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "felm_version.h"
#include "lists/list_output.h"

// The boxes of a list: the area title, the area totals, the grand totals
// and the closing box with the program's name.
namespace felm {

inline constexpr std::string_view kProgramName = "Tessarine";
inline constexpr std::string_view kProgramVersion = kFelmVersionText;

// A list's file count and byte sum. 64-bit, so that areas and runs of any
// size print their true figures.
struct ListTotals {
  int64_t files = 0;
  int64_t bytes = 0;
};

// "<size> kb in <count> files" (kilobytes, remainder dropped) or
// "<size> bytes in <count> files", both figures grouped.
std::string TotalsFigures(const ListTotals& totals, bool show_size_kb);

void WriteAreaHeaderBox(ListOutput& list, uint32_t area, std::string_view area_name);
void WriteAreaTotalsBox(ListOutput& list, const ListTotals& totals, bool show_size_kb);
void WriteGrandTotalsBox(ListOutput& list, const ListTotals& totals, bool show_size_kb);
void WriteClosingBox(ListOutput& list);

}  // namespace felm

#endif  // FELM_LISTS_BOXES_H_
