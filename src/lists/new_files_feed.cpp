/*
 * Writes the new files of a run as an Atom feed. AtomFeedText builds the XML and NewFilesFeed
 * passes each piece to a ListFile, which holds it in a temporary file until Publish. Create has to
 * come before the first AddEntry, because Head stores the heading that later entries take their
 * board name, date format and clock from.
 */
#include "lists/new_files_feed.h"

#include "felm_version.h"
#include "lists/boxes.h"
#include "lists/web_ids.h"
#include "lists/web_text.h"
#include "radata/layout.h"
#include "support/dates.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr size_t kMissingTextWidth = 7;

// As the size column shows it, with the digits grouped.
std::string FeedSizeText(const FdbHeader& record, const std::string& missing_text) {
  bool offline = (record.attribute() & layout::fdb_header::kOffline) != 0;
  // An offline file counts as size 0 whatever its record says, so it shows the missing text just
  // as an empty file does.
  int32_t size = offline ? 0 : record.size();
  if (size != 0) return GroupDigits(NumberText(size)) + " bytes";
  if (missing_text.empty()) return "<n/a>";
  return Cut(missing_text, kMissingTextWidth);
}

// Nothing is escaped here: text from the board has to pass through WebText before it is handed in.
std::string Element(std::string_view name, std::string_view text) {
  std::string out;
  out.append("<").append(name).append(">").append(text);
  out.append("</").append(name).append(">\n");
  return out;
}

}  // namespace

void AppendFeedDescription(std::string_view used, std::string* out) {
  // Most descriptions hold no 0x1A: they are converted as they stand.
  std::string kept;
  if (used.find('\x1A') != std::string_view::npos) {
    kept.reserve(used.size());
    for (char c : used)
      if (c != '\x1A') kept.push_back(c);
    // The view now points into kept, which is declared outside the block so that it outlives the
    // conversion below.
    used = kept;
  }
  // The trimming at the end stops here, so blanks that the caller already had in out are not
  // removed.
  size_t start = out->size();
  WebTextStream stream;
  stream.Append(used, out);
  stream.Finish(out);
  while (out->size() > start && (out->back() == ' ' || out->back() == '\n')) out->pop_back();
}

std::string FeedDescription(std::string_view used) {
  std::string text;
  // Leaves an eighth spare for growth in conversion, 900 bytes for 800 used; longer text still
  // fits, at the price of another allocation.
  text.reserve(used.size() + used.size() / 8);
  AppendFeedDescription(used, &text);
  return text;
}

NewFilesFeed::NewFilesFeed(FileSystem* files, IoStatus* io, std::string target,
                           std::string_view tag)
    : file_(files, io, std::move(target), tag) {}

std::string AtomFeedText::Head(const FeedHeading& heading) {
  heading_ = heading;
  // Built from names alone, so the feed keeps its id from run to run while both stay the same. The
  // leading word keeps feed ids apart from the entry ids, which start with "file".
  std::string id = StableUrnUuid("feed\n" + heading.board_name + "\n" + heading.feed_name);
  std::string board = WebText(heading.board_name);
  std::string author = WebText(heading.sysop_name);
  // Atom wants an author on the feed when the entries carry none, as here, so the name falls back
  // from sysop to board to a fixed word.
  if (author.empty()) author = board.empty() ? "Sysop" : board;
  std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  head += Element("id", id);
  head += Element("title", board.empty() ? "New files" : board + ": new files");
  head += Element("updated", Rfc3339Text(heading.updated, heading.utc_offset_minutes));
  head += "<author>\n" + Element("name", author) + "</author>\n";
  head += "<generator version=\"" + std::string(kFelmVersionText) + "\">Tessarine</generator>\n";
  if (!heading.page_link.empty())
    head += "<link rel=\"alternate\" type=\"text/html\" href=\"" + heading.page_link + "\"/>\n";
  return head;
}

void NewFilesFeed::Create(const FeedHeading& heading) {
  file_.Create();
  file_.WriteBytes(text_.Head(heading));
}

void NewFilesFeed::AddEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                            std::string_view description) {
  file_.WriteBytes(text_.Entry(area, area_name, record, description));
}

// The result refers to entry_, which the next call overwrites, so it must be written or copied
// before then.
const std::string& AtomFeedText::Entry(uint32_t area, std::string_view area_name,
                                       const FdbHeader& record, std::string_view description) {
  std::string number = NumberText(area);
  std::string name = WebText(record.file_name());
  std::string area_text = WebText(area_name);
  LocalDateTime date = LocalFromDosDateTime(record.file_date());
  int offset = UtcOffset(record.file_date(), date);
  bool wide = false;
  std::string date_text = EntryDateText(record.file_date(), heading_.date_format, &wide);

  entry_ = "<entry>\n";
  // The raw file date is part of the id: a file replaced under the same name with another date
  // becomes a new entry, while a changed description alone keeps the old id. The area number
  // separates equal names in two areas.
  entry_ += Element("id", StableUrnUuid("file\n" + heading_.board_name + "\n" + number + "\n" +
                                        record.file_name() + "\n" +
                                        NumberText(record.file_date())));
  entry_ += Element("title", name);
  entry_ += Element("updated", Rfc3339Text(date, offset));
  entry_ += "<category term=\"area-" + number + "\" label=\"" + area_text + "\"/>\n";
  entry_ += "<content type=\"text\">Area " + number + ": " + area_text + "\nFile: " + name +
            "\nSize: " + WebText(FeedSizeText(record, heading_.missing_text)) +
            "\nDate: " + WebText(date_text) + "\n\n" + FeedDescription(description) +
            "</content>\n</entry>\n";
  return entry_;
}

int AtomFeedText::UtcOffset(DosDateTime date, const LocalDateTime& local) {
  if (heading_.clock == nullptr) return 0;
  // Minutes and seconds (the low 11 bits) do not change the offset.
  int32_t hour = date >> 11;
  // The key still holds the date, so 14:05 and 14:59 on one day share an offset, while 14:05 on
  // the next day is looked up anew.
  auto found = offsets_.find(hour);
  if (found != offsets_.end()) return found->second;
  int offset = heading_.clock->UtcOffsetMinutes(local);
  offsets_.emplace(hour, offset);
  return offset;
}

int NewFilesFeed::Publish() {
  // The closing text must go in before the rename. If an earlier write failed, this one is skipped
  // and Publish returns that first code.
  file_.WriteBytes(AtomFeedText::Tail());
  return file_.Publish();
}

}  // namespace felm
