/*
 * Writes the JSON files piece by piece as text. A head opens the object and its list, the append
 * functions add one item each, and SiteJsonTail closes the list and adds the totals. The comma
 * stands before an item, so the pieces join into valid JSON only when `first` is true for the
 * first item alone. Names, descriptions and download links go through AppendJsonText, while the
 * address prefix and the anchors are copied as they are and must already suit a JSON string.
 */
#include "web/site_json.h"

#include "radata/layout.h"
#include "support/text.h"
#include "web/json_text.h"
#include "web/site_area_calls.h"
#include "web/web_ids.h"
#include "web/web_text.h"

namespace felm {
namespace {

// A description without its 0x1A bytes and its trailing spaces and line
// ends, which the lists do not show either.
void AppendJsonDescription(std::string_view used, std::string* out) {
  std::string kept;
  // The 0x1A bytes go before the trimming: a line end followed by such a byte is last only once
  // the byte is gone. The view may lie in `kept`, which therefore has to outlive it.
  used = WithoutEofMarks(used, &kept);
  while (!used.empty() && (used.back() == ' ' || used.back() == '\r' || used.back() == '\n'))
    used.remove_suffix(1);
  AppendJsonText(used, out);
}

// Begins with a comma, so another value must stand before it: "files" and 3 give ,"files":3.
void AppendNumber(std::string_view key, int64_t value, std::string* out) {
  out->append(",\"").append(key).append("\":").append(NumberText(value));
}

// ,"page":"<address>area-3.html"
void AppendAreaLink(std::string_view key, std::string_view address, uint32_t area,
                    std::string_view extension, std::string* out) {
  out->append(",\"").append(key).append("\":\"").append(address);
  out->append("area-").append(NumberText(area)).append(extension).append("\"");
}

}  // namespace

std::string FilesJsonHead(std::string_view board_name, const LocalDateTime& created,
                          int utc_offset_minutes) {
  std::string head = "{\"schema\":" + NumberText(kSiteJsonSchema) + ",\"board\":\"";
  AppendJsonText(board_name, &head);
  head += "\",\"created\":\"";
  AppendRfc3339Text(created, utc_offset_minutes, &head);
  head += "\",\"areas\":[";
  return head;
}

void AppendFilesJsonArea(const JsonAreaSummary& area, bool first, std::string_view address,
                         FileDateOffsets* dates, std::string* out) {
  out->append(first ? "\n{\"number\":" : ",\n{\"number\":").append(NumberText(area.number));
  out->append(",\"name\":\"");
  AppendJsonText(area.name, out);
  out->append("\"");
  AppendNumber("group", area.group, out);
  AppendNumber("files", area.files, out);
  AppendNumber("new", area.new_files, out);
  AppendNumber("bytes", area.bytes, out);
  out->append(",\"newest\":");
  // Without files there is no newest date, and null keeps the field's 0 from being read as one.
  if (area.files > 0) {
    out->append("\"");
    dates->AppendDate(area.newest, out);
    out->append("\"");
  } else {
    out->append("null");
  }
  AppendAreaLink("page", address, area.number, ".html", out);
  AppendAreaLink("feed", address, area.number, ".xml", out);
  AppendAreaLink("json", address, area.number, ".json", out);
  out->append("}");
}

std::string AreaJsonHead(uint32_t number, std::string_view name) {
  std::string head = "{\"schema\":" + NumberText(kSiteJsonSchema) + ",\"number\":";
  head += NumberText(number);
  head += ",\"name\":\"";
  AppendJsonText(name, &head);
  head += "\",\"entries\":[";
  return head;
}

void AppendAreaJsonEntry(const AreaJsonEntry& entry, bool first, FileDateOffsets* dates,
                         std::string* out) {
  const FdbHeader& record = *entry.record;
  out->append(first ? "\n{\"name\":\"" : ",\n{\"name\":\"");
  AppendJsonText(entry.name, out);
  out->append("\",\"anchor\":\"").append(entry.anchor);
  // An offline file has size 0 here; the "offline" field below tells it from an empty one.
  out->append("\",\"size\":").append(NumberText(SiteListedSize(record)));
  out->append(",\"date\":\"");
  dates->AppendDate(record.file_date(), out);
  out->append("\"");
  AppendNumber("downloads", record.times_downloaded(), out);
  bool offline = (record.attribute() & layout::fdb_header::kOffline) != 0;
  out->append(offline ? ",\"offline\":true" : ",\"offline\":false");
  out->append(",\"description\":\"");
  AppendJsonDescription(entry.used, out);
  out->append("\"");
  // Without a link the field is left out, not written empty.
  if (!entry.link.empty()) {
    out->append(",\"download\":\"");
    AppendJsonText(entry.link, out);
    out->append("\"");
  }
  out->append("}");
}

std::string SiteJsonTail(int64_t files, int64_t bytes) {
  // Closes the list that either head opened, so the totals become fields of the outer object.
  std::string tail = "\n]";
  AppendNumber("files", files, &tail);
  AppendNumber("bytes", bytes, &tail);
  return tail + "}\n";
}

}  // namespace felm
