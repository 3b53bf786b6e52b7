#ifndef FELM_WEB_WEB_COPIES_H_
#define FELM_WEB_WEB_COPIES_H_

#include <optional>

#include "config/run_section.h"
#include "lists/list_context.h"
#include "lists/list_file.h"
#include "web/html_list_page.h"
#include "web/new_files_feed.h"
#include "web/web_site.h"

namespace felm {

// The web copies of a section, in the order a run takes them.
enum class WebCopyKind { kAllfilesPage, kNewfilesPage, kFeed };

// Why the section's copy `kind` is not written under its name: an earlier
// copy of the section has it (only the first copy of a name is written).
// "" when none has. Names compare as DOS names do, links resolved.
std::string EarlierCopyOfName(FileSystem& files, const RunSection& section, WebCopyKind kind);

// Whether the copy `name` has the name of one of the section's lists.
bool IsListName(FileSystem& files, const RunSection& section, const std::string& name);

// The web copies of one list run, as the section names them: the allfiles
// page (HTML_ALLFILES), and in a section that writes a newfiles list the
// newfiles page (HTML_NEWFILES) and the feed (FEED_NEWFILES). They are
// written in the list run's one pass and published after the lists. The
// web site (HTML_SITE) is one of them.
class WebCopies {
 public:
  WebCopies(ListRunContext& context, const RunSection& section);

  // Creates the copies and attaches the pages to their lists. A copy whose
  // name is that of one of the section's lists (it would replace the list),
  // of an earlier copy, of one of the board's own files or of a device, or
  // that lies inside a web site, is not written; nor is a site that
  // SitePlaceProblem or WebSite::TargetProblem refuses. The run says so, on
  // standard error too, and ends with warnings.
  // REQUIRES: `newfiles` is null when the section writes no newfiles list.
  void Start(ListFile& allfiles, ListFile* newfiles);
  // The feed, or null when none is written.
  NewFilesFeed* feed() { return feed_ ? &*feed_ : nullptr; }
  // The web site, or null when none is written.
  WebSite* site() { return site_ ? &*site_ : nullptr; }

  // Publishes every copy; a copy that could not be written is reported and
  // the previous one stays, and one that was is told on the screen and in
  // the log with the files it lists (`allfiles` or `newfiles` of them).
  // Returns whether all copies were written.
  bool Publish(int64_t allfiles, int64_t newfiles);
  // Removes every temporary file (the stops). Safe to call more than once.
  void Discard();

 private:
  bool NameIsFree(const std::string& name, WebCopyKind kind);
  // Whether NameIsFree would let the copy be written, telling nothing.
  bool WouldWrite(const std::string& name, WebCopyKind kind);
  // The board's name on the pages and feeds: INFO_BBSNAME when the section
  // sets one, else CONFIG.RA's.
  std::string ShownBoardName() const;
  // The temporary files of the copy `target` that killed runs left.
  void RemoveLeftovers(const std::string& target, std::string_view kind);
  PageHeading Heading(std::string_view list_title);
  FeedHeading MakeFeedHeading();
  void StartSite(bool newfiles_list);
  bool PublishSite();
  // "Published <what> : <host path> (<listed> files listed)" on the screen
  // and as a "+" log line; `detail` goes before the count.
  void TellPublished(std::string_view what, const std::string& name, int64_t listed,
                     const std::string& detail = "");

  ListRunContext& context_;
  const RunSection& section_;
  std::optional<HtmlListPage> allfiles_page_;
  std::optional<HtmlListPage> newfiles_page_;
  std::optional<NewFilesFeed> feed_;
  std::optional<WebSite> site_;
  bool refused_ = false;
};

}  // namespace felm

#endif  // FELM_WEB_WEB_COPIES_H_
