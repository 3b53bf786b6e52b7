/*
 * Draws the boxes of the lists: an area's title and totals, the grand totals and the closing box.
 * Each is a top line, a centred text line and a bottom line of CP437 bytes, one byte to a column,
 * sent out through WriteLine. The title box and the grand totals box first tell the list that an
 * area block starts or that the blocks have ended.
 */
#include "lists/boxes.h"

#include <initializer_list>

#include "lists/box_chars.h"
#include "support/grouped_digits.h"
#include "support/text.h"

namespace felm {

namespace {

// Joins pieces into one line (also keeps GCC 12 from a false -Wrestrict
// warning on "literal" + std::string chains).
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

std::string Repeat(std::string_view piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out.append(piece);
  return out;
}

// The single-line box 75 wide that the grand totals and the closing box use.
std::string WideTop() {
  return Join({" ", box::kTopLeft, Repeat(box::kHorizontal, 75), box::kTopRight});
}
std::string WideBottom() {
  return Join({" ", box::kBottomLeft, Repeat(box::kHorizontal, 75), box::kBottomRight});
}
// The text's 73 columns and a blank on each side make the 75 between the corners.
std::string WideMiddle(std::string_view text) {
  return Join({" ", box::kVertical, " ", CenterText(text, 73), " ", box::kVertical});
}

}  // namespace

// The division drops the remainder, so 1023 bytes show as 0 kb. Run totals add up bytes, not shown
// figures: two areas of 1536 bytes show 1 kb each, but their grand total shows 3 kb.
std::string TotalsFigures(const ListTotals& totals, bool show_size_kb) {
  int64_t size = show_size_kb ? totals.bytes / 1024 : totals.bytes;
  return GroupDigits(NumberText(size)) + (show_size_kb ? " kb in " : " bytes in ") +
         GroupDigits(NumberText(totals.files)) + " files";
}

// Workers of the pipelined pass may be in here at the same time. The language initialises each
// static line once, with other threads waiting, and after that the lines are only read.
void WriteAreaHeaderBox(ListOutput& list, uint32_t area, std::string_view area_name) {
  list.AreaBlockStarts(area, area_name);
  // The fixed lines and pieces are made once; every area writes them.
  static const std::string kTop =
      Join({" ", box::kDoubleTopLeft, Repeat(box::kDoubleHorizontal, 75), box::kDoubleTopRight});
  static const std::string kBottom = Join(
      {" ", box::kDoubleBottomLeft, Repeat(box::kDoubleHorizontal, 75), box::kDoubleBottomRight});
  static const std::string kShadesIn =
      Join({" ", box::kVertical, Repeat(box::kShadeDark, 2), Repeat(box::kShadeMedium, 2),
            Repeat(box::kShadeLight, 2), " "});
  static const std::string kShadesOut =
      Join({" ", Repeat(box::kShadeLight, 2), Repeat(box::kShadeMedium, 2),
            Repeat(box::kShadeDark, 2), box::kVertical, " "});
  std::string title = Join({"Area  # ", NumberText(area), " : ", area_name});
  list.WriteLine(kTop);
  // Between the borders stand 7 columns of shades and blank, 61 of text and 7 more, which gives
  // the 75 of the top line.
  list.WriteLine(Join({kShadesIn, CenterText(title, 61), kShadesOut}));
  list.WriteLine(kBottom);
  list.WriteLine("");
}

// The box is 65 columns wide with its corners, against 77 for the title box. The margin of 7 sets
// it 6 columns in from that box on either side.
void WriteAreaTotalsBox(ListOutput& list, const ListTotals& totals, bool show_size_kb) {
  static const std::string kMargin(7, ' ');
  static const std::string kTop =
      Join({kMargin, box::kTopLeft, Repeat(box::kHorizontal, 63), box::kTopRight});
  static const std::string kBottom =
      Join({kMargin, box::kBottomLeft, Repeat(box::kHorizontal, 63), box::kBottomRight});
  static const std::string kLeft = Join({kMargin, box::kVertical, " "});
  static const std::string kRight = Join({" ", box::kVertical});
  std::string text = "Totals for this area: " + TotalsFigures(totals, show_size_kb);
  list.WriteLine("");
  list.WriteLine(kTop);
  list.WriteLine(Join({kLeft, CenterText(text, 61), kRight}));
  list.WriteLine(kBottom);
  list.WriteLine("");
}

void WriteGrandTotalsBox(ListOutput& list, const ListTotals& totals, bool show_size_kb) {
  list.AreaBlocksEnd();
  list.WriteLine(WideTop());
  list.WriteLine(WideMiddle("Grand totals: " + TotalsFigures(totals, show_size_kb)));
  list.WriteLine(WideBottom());
}

void WriteClosingBox(ListOutput& list) {
  list.WriteLine("");
  list.WriteLine(WideTop());
  list.WriteLine(WideMiddle("Generated with " + std::string(kProgramName) + " v" +
                            std::string(kProgramVersion)));
  list.WriteLine(WideBottom());
}

}  // namespace felm
