#include "config/section_parser.h"

#include <string_view>

#include "config/area_lists.h"
#include "support/text.h"

namespace felm {
namespace {

// One configuration line while its keywords are tested. The buffer is
// consumed by each handler, and the keywords later in the table are tested
// against what is left, as the board's sysops know it.
class LineHandler {
 public:
  LineHandler(std::string& buffer, RunSection& section, Clock& clock, AreaGroupSource& groups)
      : buffer_(buffer), section_(section), clock_(clock), groups_(groups) {}

  bool Apply();

 private:
  // Start-of-line keyword: the keyword and one space.
  bool AtStart(std::string_view keyword) {
    if (buffer_.size() <= keyword.size() || buffer_.compare(0, keyword.size(), keyword) != 0 ||
        buffer_[keyword.size()] != ' ')
      return false;
    Consume(keyword.size() + 1);
    Seen(keyword);
    return true;
  }
  // Keyword anywhere in the line; the value starts after `skip` characters.
  bool Anywhere(std::string_view keyword, size_t skip) {
    if (buffer_.find(keyword) == std::string::npos) return false;
    Consume(skip);
    Seen(keyword);
    return true;
  }
  // Notes a keyword that asks for something made from the allfiles list.
  void NoteOutput(std::string_view keyword) {
    if (!section_.Names(keyword)) section_.named_outputs.emplace_back(keyword);
  }
  // The line is filled in by ParseSection.
  void Seen(std::string_view keyword) {
    section_.keyword_lines.push_back({std::string(keyword), std::string()});
  }
  void Consume(size_t count) {
    buffer_.erase(0, std::min(count, buffer_.size()));
    matched_ = true;
  }

  std::string Text() { return Trim(buffer_); }
  // A file name is kept whole, up to the length of a line: a cut name would
  // be another file. Trailing blanks and tabs are no part of it (a DOS name
  // cannot end in them; an editor leaves them).
  std::string FileName() {
    std::string name = Trim(buffer_);
    size_t end = name.find_last_not_of(" \t");
    name.resize(end == std::string::npos ? 0 : end + 1);
    return Cut(name, kTextCapacity);
  }
  // Flags and numbers leave their stripped (for flags upper-cased) value in
  // the buffer.
  std::string FlagValue() {
    buffer_ = UpperCase(Trim(buffer_));
    return buffer_;
  }
  bool FlagStartsWith(char letter) {
    std::string value = FlagValue();
    return !value.empty() && value[0] == letter;
  }
  int32_t Number() {
    buffer_ = Trim(buffer_);
    return TextToInt32(buffer_);
  }
  std::string ListValue() {
    std::string value = Trim(buffer_);
    buffer_.clear();
    return value;
  }

  void HandleSettings();
  void HandleSelection();
  void HandleLook();
  void HandleWebCopies();

  std::string& buffer_;
  RunSection& section_;
  Clock& clock_;
  AreaGroupSource& groups_;
  bool matched_ = false;
};

// Keywords in the order every line is tested against them.
bool LineHandler::Apply() {
  HandleSettings();
  HandleSelection();
  HandleLook();
  HandleWebCopies();
  return matched_;
}

void LineHandler::HandleSettings() {
  if (AtStart("COMPRESS_FILEBASE")) {
    std::string value = FlagValue();
    section_.compress_filebase = value.empty() || value[0] != 'N';
  }
  if (AtStart("ARCHIVER")) {
    section_.archiver = Cut(Text(), kTextCapacity);
    NoteOutput("ARCHIVER");
  }
  if (AtStart("ARCHIVE_METHOD")) section_.archive_method_move = FlagStartsWith('M');
  if (AtStart("INCLUDE_DOWNLOADCOUNTERS"))
    section_.include_download_counters = FlagStartsWith('Y');
  if (AtStart("OUTPUT_ALLFILES")) section_.output_allfiles = FileName();
  if (AtStart("OUTPUT_NEWFILES")) {
    section_.output_newfiles = FileName();
    section_.want_new_files = true;
    NoteOutput("OUTPUT_NEWFILES");
  }
  if (AtStart("NEW_DAYS")) {
    int16_t days = static_cast<int16_t>(Number() & 0xFFFF);
    section_.new_files_cutoff = ComputeNewFilesCutoff(days, clock_.Now());
  }
  if (Anywhere("HEADER_ALLFILES", 16)) section_.header_allfiles = FileName();
  if (Anywhere("FOOTER_ALLFILES", 16)) section_.footer_allfiles = FileName();
  if (Anywhere("HEADER_NEWFILES", 16)) section_.header_newfiles = FileName();
  if (Anywhere("FOOTER_NEWFILES", 16)) section_.footer_newfiles = FileName();
}

void LineHandler::HandleSelection() {
  if (AtStart("MINIMUM_SECURITY")) section_.minimum_security = static_cast<uint16_t>(Number());
  if (AtStart("MAXIMUM_SECURITY")) section_.maximum_security = static_cast<uint16_t>(Number());
  if (AtStart("FDB_AREA")) {
    section_.fdb_area = Number();
    section_.fdb_area_valid = section_.fdb_area >= 1 && section_.fdb_area <= 65535;
    NoteOutput("FDB_AREA");
  }
  if (AtStart("INCLUDE_FAREAS")) IncludeAreas(section_, ListValue());
  if (AtStart("EXCLUDE_FAREAS")) ExcludeAreas(section_, ListValue());
  if (AtStart("INCLUDE_FGROUPS")) IncludeGroups(section_, ListValue(), groups_);
  if (AtStart("EXCLUDE_FGROUPS")) ExcludeGroups(section_, ListValue(), groups_);
}

void LineHandler::HandleLook() {
  if (AtStart("DATEFORMAT")) section_.date_format = Cut(UpperCase(Text()), kTextCapacity);
  if (Anywhere("INCLUDE_SITEINFO", 17)) section_.include_siteinfo = FlagStartsWith('Y');
  if (AtStart("SORT_BY_GROUPS")) section_.sort_by_groups = FlagStartsWith('Y');
  if (AtStart("SHOW_SIZE")) section_.show_size_kb = FlagStartsWith('K');
  if (AtStart("MISSING_TEXT")) section_.missing_text = Cut(Text(), kTextCapacity);
  if (AtStart("INFO_BBSNAME")) section_.info_bbsname = Cut(Text(), kTextCapacity);
  if (AtStart("INFO_SYSOPNAME")) section_.info_sysopname = Cut(Text(), kTextCapacity);
  if (AtStart("INFO_PHONENUMBER")) section_.info_phonenumber = Cut(Text(), kTextCapacity);
  if (AtStart("INFO_ADLINE1")) section_.info_adlines[0] = Cut(Text(), kTextCapacity);
  if (AtStart("INFO_ADLINE2")) section_.info_adlines[1] = Cut(Text(), kTextCapacity);
  if (AtStart("INFO_ADLINE3")) section_.info_adlines[2] = Cut(Text(), kTextCapacity);
}

// The web copies are the section's own (ResetSectionDefaults).
void LineHandler::HandleWebCopies() {
  if (AtStart("HTML_ALLFILES")) {
    section_.html_allfiles = FileName();
    NoteOutput("HTML_ALLFILES");
  }
  if (AtStart("HTML_NEWFILES")) {
    section_.html_newfiles = FileName();
    NoteOutput("HTML_NEWFILES");
  }
  if (AtStart("FEED_NEWFILES")) {
    section_.feed_newfiles = FileName();
    NoteOutput("FEED_NEWFILES");
  }
  if (AtStart("HTML_SITE")) {
    section_.html_site = FileName();
    NoteOutput("HTML_SITE");
  }
  // Not a file name, but kept whole as one: a cut address leads elsewhere.
  if (AtStart("HTML_SITE_URL")) section_.html_site_url = FileName();
  if (AtStart("HTML_DOWNLOAD")) {
    // The directory may hold blanks, a URL never does: the URL is the last
    // word. A line without both is no mapping.
    std::string value = FileName();
    size_t blank = value.find_last_of(" \t");
    size_t end = blank == std::string::npos ? blank : value.find_last_not_of(" \t", blank);
    if (end != std::string::npos)
      section_.html_downloads.push_back({value.substr(0, end + 1), value.substr(blank + 1)});
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the line sets a file name (a list, a header or footer, a web
// copy, the archiver), tried on a copy of the settings.
bool TakesFileName(const std::string& line) {
  static std::string RunSection::*const kNames[] = {
      &RunSection::output_allfiles, &RunSection::output_newfiles, &RunSection::header_allfiles,
      &RunSection::footer_allfiles, &RunSection::header_newfiles, &RunSection::footer_newfiles,
      &RunSection::html_allfiles,   &RunSection::html_newfiles,   &RunSection::feed_newfiles,
      &RunSection::archiver,        &RunSection::html_site,       &RunSection::html_site_url};
  // A line that long leaves a name that is not empty.
  RunSection probe;
  class NoGroups : public AreaGroupSource {
   public:
    const std::vector<AreaGroups>& Load() override { return none; }
    std::vector<AreaGroups> none;
  } groups;
  class NoClock : public Clock {
   public:
    LocalDateTime Now() override { return {}; }
  } clock;
  std::string buffer = line;
  ApplyConfigLine(buffer, probe, clock, groups);
  for (auto name : kNames) {
    if (!(probe.*name).empty()) return true;
  }
  return false;
}

bool IsComment(const std::string& line) { return !line.empty() && line[0] == ';'; }

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

bool ApplyConfigLine(std::string& buffer, RunSection& section, Clock& clock,
                     AreaGroupSource& groups) {
  // A line ends at a zero byte: its values are names, which the host would
  // end there anyway (a list name and its temporary name would then be the
  // same file), and texts, which go into the lists.
  buffer.resize(BeforeZero(buffer).size());
  return LineHandler(buffer, section, clock, groups).Apply();
}

void ParseSection(TextFile& file, RunSection& section, Clock& clock, AreaGroupSource& groups,
                  ParseTrace* trace) {
  ParseTrace ignored;
  if (trace == nullptr) trace = &ignored;
  trace->unknown.clear();
  trace->cut_names.clear();
  std::string buffer;
  section.group_range_low = 30;
  section.group_range_high = 0;
  while (buffer != "***" && !file.Eof()) {
    buffer = file.ReadLine();
    ++trace->lines_read;
    if (trace->lines_read == 1 && buffer.starts_with(kByteOrderMark)) {
      buffer.erase(0, kByteOrderMark.size());
      trace->byte_order_mark = true;
    }
    // A comment at the end of the file ends the loop here without being
    // applied: a note such as "; INCLUDE_SITEINFO Yes" must not make a
    // section of its own.
    if (IsComment(buffer)) continue;
    std::string line = buffer;
    if (file.last_line_cut() && TakesFileName(line)) {
      // The rest of the name is lost: using what is left would read or
      // write another file.
      trace->cut_names.push_back(UnknownLine{trace->lines_read, line});
      section.section_has_keywords = true;
      continue;
    }
    size_t seen = section.keyword_lines.size();
    if (ApplyConfigLine(buffer, section, clock, groups)) {
      section.section_has_keywords = true;
      for (size_t i = seen; i < section.keyword_lines.size(); ++i)
        section.keyword_lines[i].line = line;
    } else if (!IsBlank(line) && line != "***") {
      trace->unknown.push_back(UnknownLine{trace->lines_read, line});
    }
  }
}

}  // namespace felm
