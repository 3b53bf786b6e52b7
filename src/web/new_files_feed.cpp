/*
 * Turns records of new files into the text of an Atom document, which NewFilesFeed passes piece by
 * piece to a ListFile. Head has to run before the first entry: it keeps the heading, gives dates_
 * its clock and hashes the part of the ids that the entries share. Each entry continues a copy of
 * that hash, and its content is put together as page text in content_, then escaped a second time
 * on its way out. Create writes the head, AddEntry one entry a call, and Publish the closing tag
 * before it publishes the file.
 */
#include "web/new_files_feed.h"

#include "felm_version.h"
#include "lists/boxes.h"
#include "radata/layout.h"
#include "support/dates.h"
#include "support/digits.h"
#include "support/grouped_digits.h"
#include "web/web_ids.h"
#include "web/web_text.h"

namespace felm {
namespace {

constexpr size_t kMissingTextWidth = 7;

// As the size column shows it, with the digits grouped, as web text.
void AppendFeedSizeText(const FdbHeader& record, const std::string& missing_text,
                        std::string* out) {
  // An offline file counts as size 0 whatever its record says, so it takes the same path as an
  // empty one.
  bool offline = (record.attribute() & layout::fdb_header::kOffline) != 0;
  int32_t size = offline ? 0 : record.size();
  if (size == 0) {
    // The cut counts bytes of the configured text before conversion, so it cannot split an escape:
    // "unavailable" shows as "unavail". The built-in "<n/a>" needs the conversion too, for its
    // angle brackets.
    AppendWebText(missing_text.empty()
                      ? std::string_view("<n/a>")
                      : std::string_view(missing_text).substr(0, kMissingTextWidth),
                  out);
    return;
  }
  char digits[16];
  char* end = digits + sizeof digits;
  // The digits fill the buffer from its end, so the text lies between the returned pointer and
  // `end`: 1234 gives start = end - 4. An int32_t takes at most 11 characters, sign included.
  const char* start = WriteDecimalBackwards(end, size);
  AppendGroupedDigits(std::string_view(start, static_cast<size_t>(end - start)), out);
  out->append(" bytes");
}

// Page text as the text of an element of type "html": escaped once more,
// each line end after a <br>.
void AppendAsHtmlContent(std::string_view text, std::string* out) {
  // The input is already escaped once, and the XML parser undoes one level: "A&amp;B" goes out as
  // "A&amp;amp;B" and reaches the HTML reader as "A&amp;B". Quotes stay as they are, since this is
  // element text and not an attribute.
  for (char c : text) {
    switch (c) {
      case '&':
        out->append("&amp;");
        break;
      case '<':
        out->append("&lt;");
        break;
      case '>':
        out->append("&gt;");
        break;
      case '\n':
        out->append("&lt;br&gt;\n");
        break;
      default:
        out->push_back(c);
    }
  }
}

void AppendLink(std::string_view rel, std::string_view type, std::string_view href,
                std::string* out) {
  out->append("<link rel=\"").append(rel).append("\" type=\"").append(type);
  out->append("\" href=\"").append(href).append("\"/>\n");
}

// `text` goes in as it stands, so callers escape it first; that also lets it hold nested elements.
std::string Element(std::string_view name, std::string_view text) {
  std::string out;
  out.append("<").append(name).append(">").append(text);
  out.append("</").append(name).append(">\n");
  return out;
}

}  // namespace

void AppendFeedDescription(std::string_view used, std::string* out) {
  std::string kept;
  used = WithoutEofMarks(used, &kept);
  // Trimming stops here. AppendEntry passes text that already ends in a blank line, which an empty
  // description would otherwise strip.
  size_t start = out->size();
  WebTextStream stream;
  stream.Append(used, out);
  // Finish may still append to `out`, so the trimming has to follow it.
  stream.Finish(out);
  while (out->size() > start && (out->back() == ' ' || out->back() == '\n')) out->pop_back();
}

std::string FeedDescription(std::string_view used) {
  std::string text;
  text.reserve(used.size() + used.size() / 8);
  AppendFeedDescription(used, &text);
  return text;
}

NewFilesFeed::NewFilesFeed(FileSystem* files, IoStatus* io, std::string target,
                           std::string_view tag)
    : file_(files, io, std::move(target), tag) {}

std::string AtomFeedText::Head(const FeedHeading& heading) {
  heading_ = heading;
  dates_.SetClock(heading.clock);
  const std::string& id_board =
      heading.id_board_name.empty() ? heading.board_name : heading.id_board_name;
  // Starts afresh, so that a second Head does not add to the first one's hash.
  entry_id_start_ = StableIdHash();
  entry_id_start_.Add("file\n");
  entry_id_start_.Add(id_board);
  entry_id_start_.Add("\n");
  std::string id = StableUrnUuid("feed\n" + id_board + "\n" + heading.feed_name);
  std::string board = WebText(heading.board_name);
  std::string author = WebText(heading.sysop_name);
  // Atom wants a named author, so an empty sysop name falls back to the board's name, then to
  // "Sysop".
  if (author.empty()) author = board.empty() ? "Sysop" : board;
  std::string title = board.empty() ? "New files" : board + ": new files";
  if (!heading.subject.empty()) title += " in " + heading.subject;
  std::string head =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  head += Element("id", id);
  head += Element("title", title);
  head += Element("updated", Rfc3339Text(heading.updated, heading.utc_offset_minutes));
  head += "<author>\n" + Element("name", author) + "</author>\n";
  head += "<generator version=\"" + std::string(kFelmVersionText) + "\">Tessarine</generator>\n";
  if (!heading.page_link.empty()) AppendLink("alternate", "text/html", heading.page_link, &head);
  if (!heading.self_link.empty())
    AppendLink("self", "application/atom+xml", heading.self_link, &head);
  return head;
}

void NewFilesFeed::Create(const FeedHeading& heading) {
  file_.Create();
  file_.WriteBytes(text_.Head(heading));
}

void NewFilesFeed::AddEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                            std::string_view description) {
  file_.WriteBytes(text_.Entry(area, area_name, record, description));
  ++entries_;
}

const std::string& AtomFeedText::Entry(uint32_t area, std::string_view area_name,
                                       const FdbHeader& record, std::string_view description,
                                       std::string_view link) {
  // AppendEntry only appends, so the last entry's text has to go first.
  entry_.clear();
  AppendEntry(area, area_name, record, description, link, &entry_);
  return entry_;
}

void AtomFeedText::AppendEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                               std::string_view description, std::string_view link,
                               std::string* out) {
  // Every new file gets an entry in two feeds of the web site: the texts
  // are written straight into `out`, with no text of their own.
  char number_digits[12];
  char* number_end = number_digits + sizeof number_digits;
  const char* number_start = WriteDecimalBackwards(number_end, area);
  std::string_view number(number_start, static_cast<size_t>(number_end - number_start));
  const std::string file_name = record.file_name();
  name_text_.clear();
  AppendWebText(file_name, &name_text_);
  area_text_.clear();
  AppendWebText(area_name, &area_text_);
  DosDateTime file_date = record.file_date();

  // The id's material: "file", the board, the area, the name and the
  // packed file date, one a line.
  StableIdHash id = entry_id_start_;
  // Ids take the raw name, not its web text, and leave out the area's name, so renaming an area
  // keeps them; a new file date makes a new id. The line ends keep the parts apart: area 1 with
  // "2X" differs from area 12 with "X".
  id.Add(number);
  id.Add("\n");
  id.Add(file_name);
  id.Add("\n");
  char date_digits[12];
  char* date_end = date_digits + sizeof date_digits;
  const char* date_start = WriteDecimalBackwards(date_end, file_date);
  id.Add(std::string_view(date_start, static_cast<size_t>(date_end - date_start)));

  out->append("<entry>\n<id>");
  id.AppendUrn(out);
  out->append("</id>\n<title>").append(name_text_).append("</title>\n<updated>");
  // The file's own date, not the heading's `updated`, so a later run does not make an old entry
  // look changed.
  dates_.AppendDate(file_date, out);
  out->append("</updated>\n");
  // With neither link given, the entry has no link element.
  if (link.empty()) link = heading_.page_link;
  if (!link.empty()) AppendLink("alternate", "text/html", link, out);
  out->append("<category term=\"area-").append(number);
  out->append("\" label=\"").append(area_text_).append("\"/>\n");
  // assign drops the previous entry's content but lets the string reuse its memory.
  content_.assign("Area ").append(number).append(": ").append(area_text_);
  content_.append("\nFile: ").append(name_text_).append("\nSize: ");
  AppendFeedSizeText(record, heading_.missing_text, &content_);
  content_.append("\nDate: ");
  bool wide = false;
  char date_text[kEntryDateCapacity];
  size_t date_length = FormatEntryDate(file_date, heading_.date_format, date_text, &wide);
  AppendWebText(std::string_view(date_text, date_length), &content_);
  content_.append("\n\n");
  AppendFeedDescription(description, &content_);
  out->append("<content type=\"html\">");
  AppendAsHtmlContent(content_, out);
  out->append("</content>\n</entry>\n");
}

int NewFilesFeed::Publish() {
  file_.WriteBytes(AtomFeedText::Tail());
  return file_.Publish();
}

}  // namespace felm
