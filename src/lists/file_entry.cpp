#include "lists/file_entry.h"

#include <cstring>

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

// The start of an entry's first line, up to its description, built in
// place: name 12, size at most 11, date at most 9, the counter at most
// " [65535] ", and the spaces between them.
class LineHead {
 public:
  void Put(char c) { *end_++ = c; }
  void Put(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void Fill(size_t count) {
    std::memset(end_, ' ', count);
    end_ += count;
  }
  // Right-aligned in `width` columns; a longer text is written whole and
  // pushes the rest of the line right.
  void PutRight(std::string_view text, size_t width) {
    if (text.size() < width) Fill(width - text.size());
    Put(text);
  }
  void PutDecimalRight(int64_t value, size_t width) {
    char digits[20];
    char* start = WriteDecimalBackwards(digits + sizeof digits, value);
    PutRight(std::string_view(start, static_cast<size_t>(digits + sizeof digits - start)), width);
  }
  // PadRight: cut or filled to `width`.
  void PutPadded(std::string_view text, size_t width) {
    text = text.substr(0, width);
    Put(text);
    Fill(width - text.size());
  }
  std::string_view text() const {
    return std::string_view(buffer_, static_cast<size_t>(end_ - buffer_));
  }

 private:
  char buffer_[64];
  char* end_ = buffer_;
};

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
  LineHead head;
  head.PutPadded(BeforeZero(record.file_name()), kNameWidth);
  head.Put(' ');
  if (size != 0) {
    head.PutDecimalRight(size, kSizeWidth);
  } else {
    head.PutRight(SizeText(size, settings.missing_text), kSizeWidth);
  }
  head.Put(' ');
  char date[kEntryDateCapacity];
  bool wide = false;
  head.Put(std::string_view(date, FormatEntryDate(record.file_date(), settings.date_format, date, &wide)));
  if (counters) {
    head.Put(" [");
    head.PutDecimalRight(record.times_downloaded(), kCounterWidth);
    head.Put("] ");
  } else {
    head.Put(' ');
  }
  std::string& text = out.entry;
  text.assign(head.text());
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
