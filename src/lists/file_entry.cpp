#include "lists/file_entry.h"

#include "radata/layout.h"
#include "support/dates.h"
#include "support/digits.h"
#include "support/text.h"

namespace felm {

namespace {

constexpr size_t kNameWidth = 12;
constexpr size_t kSizeWidth = 7;
constexpr size_t kCounterWidth = 3;
constexpr size_t kMissingTextWidth = 7;

// Right-aligned in `width` columns; a longer text is written whole and
// pushes the rest of the line right.
void AppendRightAligned(std::string& line, std::string_view text, size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

// PadRight without a text of its own.
void AppendPaddedRight(std::string& line, std::string_view text, size_t width) {
  text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), ' ');
}

bool IsLeftOut(uint8_t attribute) {
  return (attribute & (layout::fdb_header::kUnlisted | layout::fdb_header::kNotAvailable)) != 0;
}

}  // namespace

std::string SizeText(int32_t size, const std::string& missing_text) {
  if (size != 0) return NumberText(size);
  if (missing_text.empty()) return "<n/a>";
  return Cut(missing_text, kMissingTextWidth);
}

void WriteFileEntry(AreaOutput& out, const FdbHeader& record, std::string_view used) {
  const RunSection& settings = *out.settings;
  uint8_t attribute = record.attribute();
  if (IsLeftOut(attribute)) return;
  int32_t size = (attribute & layout::fdb_header::kOffline) ? 0 : record.size();
  bool counters = settings.include_download_counters;
  out.listed.files += 1;
  out.listed.bytes += size;

  // The whole entry is formatted once, in one piece, and the same bytes go
  // into both lists.
  std::string& text = out.entry;
  text.clear();
  AppendPaddedRight(text, record.file_name(), kNameWidth);
  text.push_back(' ');
  if (size != 0) {
    AppendDecimalRight(text, size, kSizeWidth);
  } else {
    AppendRightAligned(text, SizeText(size, settings.missing_text), kSizeWidth);
  }
  text.push_back(' ');
  bool wide = AppendEntryDate(text, record.file_date(), settings.date_format);
  if (counters) {
    text.append(" [");
    AppendDecimalRight(text, record.times_downloaded(), kCounterWidth);
    text.append("] ");
  } else {
    text.push_back(' ');
  }
  out.description.AppendFormatted(text, used, DescriptionWidth(counters, wide),
                                  ContinuationIndent(counters, wide));
  out.allfiles->WriteLines(text);

  bool is_new = out.newfiles != nullptr && record.file_date() > settings.new_files_cutoff;
  if (is_new) {
    if (out.fresh.files == 0) WriteAreaHeaderBox(*out.newfiles, out.area, out.area_name);
    out.newfiles->WriteLines(text);
    out.fresh.files += 1;
    out.fresh.bytes += size;
  }
}

}  // namespace felm
