// Any bytes as a description, a file name or an area name through the web
// site's and the feeds' escaping: the page text (AppendWebText), the list
// stream (WebTextStream, in pieces of any size), the feed description, the
// JSON text, a whole Atom feed entry and a whole area file of the site
// (area-<n>.json) with one entry. Invariants: each result reads
// back, with a strict HTML5 / XML / JSON reader (web_decoders.h), to
// exactly the CP437 conversion of the bytes (CR LF pairs as line ends
// where the escape makes them so), and holds nothing a browser, a feed
// reader or a JSON parser would take as markup.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/cp437.h"
#include "radata/fdb.h"
#include "radata/layout.h"
#include "web/json_text.h"
#include "web/new_files_feed.h"
#include "web/site_area_calls.h"
#include "web/site_json.h"
#include "web/web_ids.h"
#include "web/web_text.h"
#include "web_decoders.h"

namespace {

using felm::fuzz::Broken;
using felm::fuzz::Require;

enum class Reader { kHtml, kXmlText, kXmlAttribute, kJson };

const char* Name(Reader reader) {
  switch (reader) {
    case Reader::kHtml:
      return "HTML text";
    case Reader::kXmlText:
      return "XML character data";
    case Reader::kXmlAttribute:
      return "XML attribute";
    case Reader::kJson:
      return "JSON string";
  }
  return "?";
}

// `escaped` read back must be `expected`.
void ReadsBackAs(Reader reader, std::string_view escaped, const std::string& expected) {
  std::string text, error;
  bool read = false;
  switch (reader) {
    case Reader::kHtml:
      read = felm::fuzz::DecodeHtmlText(escaped, &text, &error);
      break;
    case Reader::kXmlText:
      read = felm::fuzz::DecodeXmlText(escaped, false, &text, &error);
      break;
    case Reader::kXmlAttribute:
      read = felm::fuzz::DecodeXmlText(escaped, true, &text, &error);
      break;
    case Reader::kJson:
      read = felm::fuzz::DecodeJsonString(escaped, &text, &error);
      break;
  }
  if (!read) Broken(std::string(Name(reader)) + " refused: " + error);
  Require(text == expected, std::string(Name(reader)) + " reads back as other text");
}

// The conversion with every CR LF pair a line end.
std::string ConvertedLines(std::string_view cp437) {
  std::string out;
  for (size_t i = 0; i < cp437.size(); ++i) {
    if (cp437[i] == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') {
      out.push_back('\n');
      ++i;
    } else {
      felm::AppendCp437AsUtf8(cp437.substr(i, 1), &out);
    }
  }
  return out;
}

// A feed description: 0x1A dropped, line ends kept, the trailing blanks and
// line ends cut.
std::string ExpectedDescription(std::string_view cp437) {
  std::string kept;
  for (char c : cp437)
    if (c != '\x1A') kept.push_back(c);
  std::string text = ConvertedLines(kept);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

void CheckWebText(FuzzedDataProvider& in) {
  std::string before = in.ConsumeRandomLengthString(8);
  std::string bytes = in.ConsumeRemainingBytesAsString();
  std::string expected = felm::Cp437ToUtf8(bytes);
  std::string page = felm::WebText(bytes);
  for (Reader reader : {Reader::kHtml, Reader::kXmlText, Reader::kXmlAttribute})
    ReadsBackAs(reader, page, expected);
  std::string appended = before;
  felm::AppendWebText(bytes, &appended);
  Require(appended == before + page, "AppendWebText differs from WebText");
}

void CheckStream(FuzzedDataProvider& in) {
  std::string bytes = in.ConsumeRandomLengthString(8192);
  // The list arrives in pieces of any size, cut anywhere (between a CR and
  // its LF too).
  std::string page;
  felm::WebTextStream stream;
  for (size_t at = 0; at < bytes.size();) {
    size_t piece =
        in.remaining_bytes() > 0 ? in.ConsumeIntegralInRange<size_t>(0, 70) : bytes.size();
    piece = std::min(piece, bytes.size() - at);
    stream.Append(std::string_view(bytes).substr(at, piece), &page);
    at += piece;
  }
  stream.Finish(&page);
  std::string expected = ConvertedLines(bytes);
  ReadsBackAs(Reader::kHtml, page, expected);
  ReadsBackAs(Reader::kXmlText, page, expected);
}

void CheckFeedDescription(FuzzedDataProvider& in) {
  std::string bytes = in.ConsumeRemainingBytesAsString();
  std::string text = felm::FeedDescription(bytes);
  std::string expected = ExpectedDescription(bytes);
  ReadsBackAs(Reader::kHtml, text, expected);
  ReadsBackAs(Reader::kXmlText, text, expected);
}

void CheckJson(FuzzedDataProvider& in) {
  std::string before = in.ConsumeRandomLengthString(8);
  std::string bytes = in.ConsumeRemainingBytesAsString();
  std::string json = felm::JsonText(bytes);
  ReadsBackAs(Reader::kJson, json, ConvertedLines(bytes));
  std::string appended = before;
  felm::AppendJsonText(bytes, &appended);
  Require(appended == before + json, "AppendJsonText differs from JsonText");
}

// The text between `open` and `close` from `*at` on, moving *at past it.
std::string_view Between(std::string_view xml, std::string_view open, std::string_view close,
                         size_t* at) {
  size_t start = xml.find(open, *at);
  if (start == std::string_view::npos) Broken("no " + std::string(open) + " in the feed");
  start += open.size();
  size_t end = xml.find(close, start);
  if (end == std::string_view::npos) Broken("no " + std::string(close) + " in the feed");
  *at = end + close.size();
  return xml.substr(start, end - start);
}

const char* const kDateFormats[] = {"", "DD-MM-YY", "MM-DD-YY", "YY-MM-DD", "DD-MMM-YY"};

// A whole feed entry: each caller's text is where the feed's elements put
// it, and reads back as its conversion, so no text ended an element or an
// attribute early.
void CheckFeedEntry(FuzzedDataProvider& in) {
  felm::FeedHeading heading;
  heading.board_name = in.ConsumeRandomLengthString(40);
  heading.sysop_name = in.ConsumeRandomLengthString(40);
  heading.feed_name = "NEWFILES.XML";
  heading.date_format = kDateFormats[in.ConsumeIntegralInRange<size_t>(0, 4)];
  heading.missing_text = in.ConsumeRandomLengthString(10);
  uint32_t area = in.ConsumeIntegral<uint16_t>();
  std::string area_name = in.ConsumeRandomLengthString(40);
  felm::FdbHeader record;
  std::string raw = in.ConsumeBytesAsString(record.bytes.size());
  std::copy(raw.begin(), raw.end(), record.bytes.begin());
  std::string description = in.ConsumeRemainingBytesAsString();

  felm::AtomFeedText feed;
  std::string xml = feed.Head(heading);
  feed.AppendEntry(area, area_name, record, description, "area-1.html#e1", &xml);
  xml += felm::AtomFeedText::Tail();

  std::string board = felm::Cp437ToUtf8(heading.board_name);
  std::string area_text = felm::Cp437ToUtf8(area_name);
  std::string name = felm::Cp437ToUtf8(record.file_name());
  size_t at = 0;
  ReadsBackAs(Reader::kXmlText, Between(xml, "<title>", "</title>\n", &at),
              board.empty() ? "New files" : board + ": new files");
  std::string author = felm::Cp437ToUtf8(heading.sysop_name);
  if (author.empty()) author = board.empty() ? "Sysop" : board;
  ReadsBackAs(Reader::kXmlText, Between(xml, "<author>\n<name>", "</name>\n</author>\n", &at),
              author);
  std::string_view id = Between(xml, "<entry>\n<id>", "</id>\n", &at);
  Require(id.rfind("urn:uuid:", 0) == 0 && id.find_first_not_of("0123456789abcdef-", 9) == id.npos,
          "the entry's id is no UUID URN");
  ReadsBackAs(Reader::kXmlText, Between(xml, "<title>", "</title>\n", &at), name);
  std::string number = std::to_string(area);
  ReadsBackAs(Reader::kXmlAttribute,
              Between(xml, "<category term=\"area-" + number + "\" label=\"", "\"/>\n", &at),
              area_text);
  std::string_view content = Between(xml, "<content type=\"html\">", "</content>\n</entry>\n", &at);
  Require(xml.compare(at, std::string::npos, "</feed>\n") == 0,
          "the feed does not end after its entry");
  // The content is HTML in XML text: each line of the text ends in <br>,
  // and no other markup stands there.
  std::string html, error;
  if (!felm::fuzz::DecodeXmlText(content, false, &html, &error)) Broken("entry content: " + error);
  std::string lines;
  for (size_t from = 0;;) {
    size_t end = html.find("<br>\n", from);
    lines.append(html, from, end == std::string::npos ? std::string::npos : end - from);
    if (end == std::string::npos) break;
    lines.push_back('\n');
    from = end + 5;
  }
  std::string text;
  if (!felm::fuzz::DecodeHtmlText(lines, &text, &error)) Broken("entry content's HTML: " + error);
  // The size and date lines hold no line end: the description follows the
  // first empty line after them.
  std::string start = "Area " + number + ": " + area_text + "\nFile: " + name + "\nSize: ";
  Require(text.compare(0, start.size(), start) == 0, "entry content starts with other text");
  size_t date = text.find("\nDate: ", start.size());
  Require(date != std::string::npos, "entry content has no date line");
  size_t blank = text.find("\n\n", date + 1);
  Require(blank != std::string::npos, "entry content has no empty line");
  Require(text.substr(blank + 2) == ExpectedDescription(description),
          "entry content holds another description");
}

// `literal` must stand at *at; *at moves past it.
void Literal(std::string_view json, std::string_view literal, size_t* at) {
  if (json.compare(*at, literal.size(), literal) != 0)
    Broken("the area file has no " + std::string(literal) + " at " + std::to_string(*at));
  *at += literal.size();
}

// The inside of the string value of `key` at *at; *at moves past its
// closing quote. The end is the first quote no backslash escapes, so a
// text that ended the string early reads back as other text.
std::string_view StringValue(std::string_view json, std::string_view key, size_t* at) {
  Literal(json, "\"" + std::string(key) + "\":\"", at);
  size_t end = *at;
  while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
  if (end >= json.size()) Broken("the area file's " + std::string(key) + " does not end");
  std::string_view value = json.substr(*at, end - *at);
  *at = end + 1;
  return value;
}

// "2024-03-15T12:30:45+00:00" of a valid date and time.
void RequireDateTime(std::string_view text) {
  auto number = [&](size_t from, size_t digits) {
    int value = 0;
    for (size_t i = from; i < from + digits; ++i) {
      if (i >= text.size() || text[i] < '0' || text[i] > '9') Broken("the date has no digit there");
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  Require(text.size() == 25 && text.substr(4, 1) == "-" && text.substr(7, 1) == "-" &&
              text.substr(10, 1) == "T" && text.substr(13, 1) == ":" &&
              text.substr(16, 1) == ":" && text.substr(19, 1) == "+" && text.substr(22, 1) == ":",
          "the date is not in RFC 3339's form");
  int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  Require(month >= 1 && month <= 12 && day >= 1 &&
              day <= (month == 2 && !leap ? 28 : kDays[month - 1]) && number(11, 2) < 24 &&
              number(14, 2) < 60 && number(17, 2) < 60 && number(20, 2) == 0 && number(23, 2) == 0,
          "the date " + std::string(text) + " is no valid date");
}

// A whole area file with one entry: every caller's text is its value's and
// reads back as its conversion, the date is a valid one, and the file
// holds nothing else.
void CheckAreaJson(FuzzedDataProvider& in) {
  uint32_t area = in.ConsumeIntegralInRange<uint32_t>(1, 65535);
  std::string area_name = in.ConsumeRandomLengthString(40);
  std::string name = in.ConsumeRandomLengthString(12);
  std::string link = in.ConsumeRandomLengthString(80);
  felm::FdbHeader record;
  std::string raw = in.ConsumeBytesAsString(record.bytes.size());
  std::copy(raw.begin(), raw.end(), record.bytes.begin());
  std::string description = in.ConsumeRemainingBytesAsString();

  felm::FileDateOffsets dates;
  std::string anchor = felm::EntryAnchor(name, 1);
  felm::AreaJsonEntry entry;
  entry.record = &record;
  entry.name = name;
  entry.anchor = anchor;
  entry.used = description;
  entry.link = link;
  std::string json = felm::AreaJsonHead(area, area_name);
  felm::AppendAreaJsonEntry(entry, true, &dates, &json);
  int32_t size = felm::SiteListedSize(record);
  json += felm::SiteJsonTail(1, size);

  size_t at = 0;
  Literal(json, "{\"schema\":2,\"number\":" + std::to_string(area) + ",", &at);
  ReadsBackAs(Reader::kJson, StringValue(json, "name", &at), ConvertedLines(area_name));
  Literal(json, ",\"entries\":[\n{", &at);
  ReadsBackAs(Reader::kJson, StringValue(json, "name", &at), ConvertedLines(name));
  Literal(json, ",", &at);
  ReadsBackAs(Reader::kJson, StringValue(json, "anchor", &at), anchor);
  Literal(json, ",\"size\":" + std::to_string(size) + ",", &at);
  RequireDateTime(StringValue(json, "date", &at));
  bool offline = (record.attribute() & felm::layout::fdb_header::kOffline) != 0;
  Literal(json, ",\"downloads\":" + std::to_string(record.times_downloaded()) +
                    (offline ? ",\"offline\":true," : ",\"offline\":false,"),
          &at);
  // 0x1A dropped, then the trailing blanks and line ends of the bytes.
  std::string kept;
  for (char c : description)
    if (c != '\x1A') kept.push_back(c);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\r' || kept.back() == '\n'))
    kept.pop_back();
  ReadsBackAs(Reader::kJson, StringValue(json, "description", &at), ConvertedLines(kept));
  if (!link.empty()) {
    Literal(json, ",", &at);
    ReadsBackAs(Reader::kJson, StringValue(json, "download", &at), ConvertedLines(link));
  }
  Literal(json, "}\n],\"files\":1,\"bytes\":" + std::to_string(size) + "}\n", &at);
  Require(at == json.size(), "the area file goes on after its end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      CheckWebText(in);
      break;
    case 1:
      CheckStream(in);
      break;
    case 2:
      CheckFeedDescription(in);
      break;
    case 3:
      CheckJson(in);
      break;
    case 4:
      CheckFeedEntry(in);
      break;
    default:
      CheckAreaJson(in);
      break;
  }
  return 0;
}
