/*
 * Writes the text of a board's FELM.CFG from the same parameters that shape the board. The first
 * section lists the areas in full with a newfiles list, the second lists them by group, and each
 * ends with a "***" line. List paths go through BoardName, so they are DOS paths on a mapped drive
 * and host paths otherwise.
 */
#include <algorithm>
#include <string>

#include "boardgen/board_generator.h"

namespace felm {
namespace {

// Area numbers go up to 65535.
constexpr int kMaxSelectableArea = 65535;

void Line(std::string* text, const std::string& line) { *text += line + "\r\n"; }

}  // namespace

std::string MakeFelmCfg(const std::string& host_dir, const BoardParams& params) {
  const std::string lists = BoardName(BoardRoot(host_dir) + "/LISTS/", params.dos_drive);
  const int last_area = std::min(params.areas, kMaxSelectableArea);
  std::string text;
  Line(&text, "; FELM.CFG of a generated board, seed " + std::to_string(params.seed));
  Line(&text, "; Every area, with a newfiles list.");
  Line(&text, std::string("COMPRESS_FILEBASE ") + (params.compress_filebase ? "Yes" : "No"));
  Line(&text, "OUTPUT_ALLFILES " + lists + "ALLFILES.TXT");
  Line(&text, "OUTPUT_NEWFILES " + lists + "NEWFILES.TXT");
  // Clamped as in the entry maker, so the list run counts the same days as the generated dates.
  Line(&text, "NEW_DAYS " + std::to_string(std::max(params.new_days, 1)));
  Line(&text, "DATEFORMAT DD-MMM-YY");
  Line(&text, "INCLUDE_SITEINFO Yes");
  // Left out for a board without areas, where the range would read 1-0.
  if (last_area > 0) Line(&text, "INCLUDE_FAREAS 1-" + std::to_string(last_area));
  if (params.fdb_area > 0) Line(&text, "FDB_AREA " + std::to_string(params.fdb_area));
  Line(&text, "***");
  Line(&text, "; The areas group by group.");
  Line(&text, "OUTPUT_ALLFILES " + lists + "GROUPS.TXT");
  // At least one group, so the range never runs backwards.
  Line(&text, "INCLUDE_FGROUPS 1-" + std::to_string(std::max(params.groups, 1)));
  Line(&text, "SORT_BY_GROUPS Yes");
  Line(&text, "***");
  return text;
}

}  // namespace felm
