#include "lists/boxes.h"

#include "lists/box_chars.h"
#include "support/text.h"

namespace felm {

namespace {

std::string Repeat(std::string_view piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out.append(piece);
  return out;
}

// The single-line box 75 wide that the grand totals and the closing box use.
std::string WideTop() {
  return " " + std::string(box::kTopLeft) + Repeat(box::kHorizontal, 75) +
         std::string(box::kTopRight);
}
std::string WideBottom() {
  return " " + std::string(box::kBottomLeft) + Repeat(box::kHorizontal, 75) +
         std::string(box::kBottomRight);
}
std::string WideMiddle(std::string_view text) {
  return " " + std::string(box::kVertical) + " " + CenterText(text, 73) + " " +
         std::string(box::kVertical);
}

}  // namespace

std::string GroupDigits(std::string digits) {
  for (size_t i = 3; digits.size() > i; i += 4) digits.insert(digits.size() - i, ",");
  return digits;
}

std::string TotalsFigures(const ListTotals& totals, bool show_size_kb) {
  int64_t size = show_size_kb ? totals.bytes / 1024 : totals.bytes;
  return GroupDigits(NumberText(size)) + (show_size_kb ? " kb in " : " bytes in ") +
         GroupDigits(NumberText(totals.files)) + " files";
}

void WriteAreaHeaderBox(ListOutput& list, uint32_t area, std::string_view area_name) {
  std::string title = "Area  # " + NumberText(area) + " : " + std::string(area_name);
  std::string shades_in =
      Repeat(box::kShadeDark, 2) + Repeat(box::kShadeMedium, 2) + Repeat(box::kShadeLight, 2);
  std::string shades_out =
      Repeat(box::kShadeLight, 2) + Repeat(box::kShadeMedium, 2) + Repeat(box::kShadeDark, 2);
  list.WriteLine(" " + std::string(box::kDoubleTopLeft) + Repeat(box::kDoubleHorizontal, 75) +
                 std::string(box::kDoubleTopRight));
  list.WriteLine(" " + std::string(box::kVertical) + shades_in + " " + CenterText(title, 61) + " " +
                 shades_out + std::string(box::kVertical) + " ");
  list.WriteLine(" " + std::string(box::kDoubleBottomLeft) + Repeat(box::kDoubleHorizontal, 75) +
                 std::string(box::kDoubleBottomRight));
  list.WriteLine("");
}

void WriteAreaTotalsBox(ListOutput& list, const ListTotals& totals, bool show_size_kb) {
  const std::string margin(7, ' ');
  std::string text = "Totals for this area: " + TotalsFigures(totals, show_size_kb);
  list.WriteLine("");
  list.WriteLine(margin + std::string(box::kTopLeft) + Repeat(box::kHorizontal, 63) +
                 std::string(box::kTopRight));
  list.WriteLine(margin + std::string(box::kVertical) + " " + CenterText(text, 61) + " " +
                 std::string(box::kVertical));
  list.WriteLine(margin + std::string(box::kBottomLeft) + Repeat(box::kHorizontal, 63) +
                 std::string(box::kBottomRight));
  list.WriteLine("");
}

void WriteGrandTotalsBox(ListOutput& list, const ListTotals& totals, bool show_size_kb) {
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
