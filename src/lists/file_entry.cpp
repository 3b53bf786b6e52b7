#include "lists/file_entry.h"

#include "radata/layout.h"
#include "support/dates.h"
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
  bool wide = false;
  std::string date = EntryDateText(record.file_date(), settings.date_format, &wide);
  bool counters = settings.include_download_counters;

  out.listed.files += 1;
  out.listed.bytes += size;
  out.description.Format(used, DescriptionWidth(counters, wide),
                         ContinuationIndent(counters, wide));

  std::string& line = out.line;
  line.assign(PadRight(BeforeZero(record.file_name()), kNameWidth));
  line.push_back(' ');
  AppendRightAligned(line, SizeText(size, settings.missing_text), kSizeWidth);
  line.push_back(' ');
  line.append(date);
  if (counters) {
    line.append(" [");
    AppendRightAligned(line, NumberText(record.times_downloaded()), kCounterWidth);
    line.append("] ");
  } else {
    line.push_back(' ');
  }
  line.append(out.description.line(1));
  out.allfiles->WriteLine(line);

  bool is_new = out.newfiles != nullptr && record.file_date() > settings.new_files_cutoff;
  if (is_new) {
    if (out.fresh.files == 0) WriteAreaHeaderBox(*out.newfiles, out.area, out.area_name);
    out.newfiles->WriteLine(line);
    out.fresh.files += 1;
    out.fresh.bytes += size;
  }
  for (size_t k = 2; k <= out.description.count(); ++k) {
    if (is_new) out.newfiles->WriteLine(out.description.line(k));
    out.allfiles->WriteLine(out.description.line(k));
  }
}

}  // namespace felm
