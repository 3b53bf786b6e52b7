#ifndef FELM_WEB_NEW_FILES_FEED_H_
#define FELM_WEB_NEW_FILES_FEED_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_file.h"
#include "lists/new_entry_sink.h"
#include "platform/clock.h"
#include "radata/fdb.h"
#include "support/dates.h"
#include "web/file_date_offsets.h"
#include "web/web_ids.h"

namespace felm {

// What the feed says about itself and how its entries show dates and sizes.
struct FeedHeading {
  std::string board_name;  // CP437: the name the feed shows
  std::string sysop_name;
  // CONFIG.RA's board name, part of the ids, which must not change when
  // INFO_BBSNAME does; "" takes `board_name`.
  std::string id_board_name;
  std::string feed_name;  // the feed's file name as configured: part of its id
  // What the feed is narrowed to ("3 · Games", page text), "" for every
  // new file: "<board>: new files in 3 · Games".
  std::string subject;
  // The link to the page of the new files, or "", and the feed's own
  // address (rel="self"), or "": URL references ready for an attribute.
  // An entry links to `page_link` unless it is given a link of its own.
  std::string page_link;
  std::string self_link;
  LocalDateTime updated;
  int utc_offset_minutes = 0;
  Clock* clock = nullptr;    // for the offsets of the file dates
  std::string date_format;   // DATEFORMAT
  std::string missing_text;  // MISSING_TEXT
};

// The text of an Atom feed (RFC 4287) of new files: one entry per file,
// with its area, name, size, date and description. Every text of the board
// goes through WebText, so any byte a caller uploads leaves the feed
// well-formed XML. Used for the newfiles feed and the web site's feeds.
class AtomFeedText {
 public:
  // The feed's own elements; the UTC offsets looked up so far are kept.
  std::string Head(const FeedHeading& heading);
  // One new file; `description` is the entry's used description bytes,
  // `link` the entry's page (a URL reference ready for an attribute; ""
  // takes the heading's page link). The content is HTML, one line of the
  // text a line, so that a reader keeps the description's lines.
  // The text stays valid until the next call.
  const std::string& Entry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                           std::string_view description, std::string_view link = {});
  // The text of Entry appended to `out`.
  void AppendEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                   std::string_view description, std::string_view link, std::string* out);
  static std::string_view Tail() { return "</feed>\n"; }

 private:
  FeedHeading heading_;
  std::string entry_;  // working text, kept from entry to entry
  // The entries' ids begin with the board's name: hashed once in Head.
  StableIdHash entry_id_start_;
  // The entry's name and area as web text, each shown twice; kept from
  // entry to entry so that they need no new memory.
  std::string name_text_;
  std::string area_text_;
  std::string content_;  // the content as page text, before its escaping
  FileDateOffsets dates_;
};

// The new files as an Atom feed (AtomFeedText), written beside its name and
// published like a list (ListFile).
class NewFilesFeed : public NewEntrySink {
 public:
  NewFilesFeed(FileSystem* files, IoStatus* io, std::string target, std::string_view tag);

  // Creates the file and writes the feed's own elements.
  void Create(const FeedHeading& heading);
  // One new file; `description` is the entry's used description bytes.
  void AddEntry(uint32_t area, std::string_view area_name, const FdbHeader& record,
                std::string_view description) override;
  // Closes the feed element and publishes. Returns 0 or the first failure.
  int Publish();
  void Discard() { file_.Discard(); }

  const std::string& target() const { return file_.target(); }
  // How many files the feed holds so far.
  int64_t entries() const { return entries_; }

 private:
  ListFile file_;
  AtomFeedText text_;
  int64_t entries_ = 0;
};

// The description of a feed entry: 0x1A bytes dropped as the lists drop
// them, CR LF pairs as line ends, trailing spaces and line ends removed.
std::string FeedDescription(std::string_view used);
// FeedDescription appended to `out`.
void AppendFeedDescription(std::string_view used, std::string* out);

}  // namespace felm

#endif  // FELM_WEB_NEW_FILES_FEED_H_
