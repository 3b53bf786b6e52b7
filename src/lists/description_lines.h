#ifndef FELM_LISTS_DESCRIPTION_LINES_H_
#define FELM_LISTS_DESCRIPTION_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace felm {

// Description characters per entry line (W): 45, 6 less with download
// counters, 1 less with the 9-character date.
size_t DescriptionWidth(bool download_counters, bool wide_date);
// Spaces in front of a continuation line, so that its text starts in the
// column of the first line's description.
size_t ContinuationIndent(bool download_counters, bool wide_date);

// Appends `text` to `out` tidied: every CR LF pair becomes one space, and
// runs of spaces in the result become one space. Spaces already in `out`
// do not take part.
void AppendTidied(std::string& out, std::string_view text);
// True when tidying would change the text: it holds a CR or two spaces in a
// row.
bool NeedsTidying(std::string_view text);

// A file description wrapped into the description column. The lines grow
// as needed, so that no text of a long description is lost; their storage
// is kept from one entry to the next.
class DescriptionLines {
 public:
  // Wraps the description's used bytes into lines of `width` characters
  // (before tidying); lines after the first get `indent` spaces in front.
  // A byte 0x1A is dropped.
  // REQUIRES: width > 0.
  void Format(std::string_view used, size_t width, size_t indent);

  // The same lines appended to `out` as a list holds them: line 1's text
  // (after whatever `out` holds already), then each further line after CR LF
  // and its indentation, and a closing CR LF. Needs no storage per line.
  void AppendFormatted(std::string& out, std::string_view used, size_t width, size_t indent);

  // Number of lines filled; at least 1 after Format.
  size_t count() const { return count_; }
  // Line k, counted from 1. REQUIRES: 1 <= k <= count().
  const std::string& line(size_t k) const { return lines_[k - 1]; }

 private:
  // Fills the next line: the indentation when it is not the first, then the
  // text tidied.
  void AddLine(std::string_view text, size_t indent);
  // The description without its 0x1A bytes.
  std::string_view WithoutEndOfFile(std::string_view used);

  std::vector<std::string> lines_;
  size_t count_ = 0;
  std::string filtered_;  // the description without its 0x1A bytes
};

}  // namespace felm

#endif  // FELM_LISTS_DESCRIPTION_LINES_H_
