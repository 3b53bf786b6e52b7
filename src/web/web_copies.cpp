/*
 * Sets up, checks, publishes and discards the pages, feed and site that go with one list run.
 * Start must come first: it decides for each copy whether it may be written and fills its optional
 * member only then, so an empty optional means there is nothing to publish or discard. The pages
 * receive their text through the lists they are attached to, while the feed and the site are
 * reached through their accessors. A run then ends in Publish or Discard. A copy turned down in
 * Start leaves its mark in refused_, which makes Publish return false even when the remaining
 * copies succeed.
 */
#include "web/web_copies.h"

#include "lists/leftover_lists.h"
#include "lists/list_names.h"
#include "lists/list_reports.h"
#include "platform/dos_errors.h"
#include "support/grouped_digits.h"
#include "support/paths.h"
#include "support/text.h"
#include "web/site_places.h"
#include "web/web_ids.h"

namespace felm {
namespace {

// The letters that tell the run's temporary files apart (the lists have A
// and N).
constexpr std::string_view kAllfilesPageTag = ".HA";
constexpr std::string_view kNewfilesPageTag = ".HN";
constexpr std::string_view kFeedTag = ".F";
constexpr std::string_view kSiteTag = "";

// Reports a failure here and hands the code back, so that Publish only has to choose between
// TellPublished and a false result.
int PublishPage(ListRunContext& context, HtmlListPage& page) {
  int code = page.Publish();
  if (code != 0) ReportListNotWritten(context, page.target(), code, "page");
  return code;
}

// The plain files in `directory` and the directories below it (a site's
// tree is two deep); -1 when it cannot be listed.
int64_t FilesInTree(FileSystem& files, const std::string& directory, int depth = 0) {
  std::vector<std::string> entries;
  if (files.ListDirectory(directory, &entries) != 0) return -1;
  int64_t count = 0;
  for (const std::string& entry : entries) {
    const std::string path = directory + "/" + entry;
    unsigned char attributes = 0;
    // One entry that cannot be looked up spoils the whole count, because a partial number would be
    // told as the real one.
    if (files.GetAttributes(path, &attributes) != 0) return -1;
    if ((attributes & dos::kAttrDirectory) == 0) {
      ++count;
      continue;
    }
    // The starting directory is depth 0, so files at depths 0, 1 and 2 are counted. A directory
    // met at depth 2 is passed over without an error, which also bounds the recursion.
    if (depth >= 2) continue;
    int64_t below = FilesInTree(files, path, depth + 1);
    // Tested before the addition: adding -1 would quietly lower the count by one instead of
    // passing the failure up.
    if (below < 0) return -1;
    count += below;
  }
  return count;
}

// Only exactly 1 takes the singular, so 0 gives "0 files".
std::string FilesText(int64_t count) {
  return GroupDigits(NumberText(count)) + (count == 1 ? " file" : " files");
}

// Compared as DOS names compare (a list not yet published has no host file
// for the lookup to find in another case), and as the host resolves them.
bool SameCopyName(FileSystem& files, const std::string& first, const std::string& second) {
  return UpperCase(files.HostPath(first)) == UpperCase(files.HostPath(second)) ||
         SameListFile(files, first, second);
}

}  // namespace

// Walks the copies in run order and stops at the row of `kind` itself, so a copy is compared only
// with those before it. With html_newfiles "NEW.HTM" and feed_newfiles "new.htm", kFeed passes the
// allfiles row, matches the newfiles row and returns that reason. For kAllfilesPage the loop ends
// at once with "".
std::string EarlierCopyOfName(FileSystem& files, const RunSection& section, WebCopyKind kind) {
  struct Copy {
    WebCopyKind kind;
    const char* what;
    const std::string& name;
  };
  // The rows must stand in the order of the WebCopyKind enumerators: `kind` is used as an index
  // into them, and a row's position decides which copy counts as earlier.
  const Copy copies[] = {{WebCopyKind::kAllfilesPage, "allfiles page", section.html_allfiles},
                         {WebCopyKind::kNewfilesPage, "newfiles page", section.html_newfiles},
                         {WebCopyKind::kFeed, "feed", section.feed_newfiles}};
  const std::string& name = copies[static_cast<int>(kind)].name;
  for (const Copy& earlier : copies) {
    if (earlier.kind == kind) break;
    // An empty name means the section does not ask for that copy, so it can take no name from a
    // later one.
    if (earlier.name.empty() || !SameCopyName(files, name, earlier.name)) continue;
    return std::string("it names the ") + earlier.what + " too; only the " + earlier.what +
           " is written";
  }
  return "";
}

// The newfiles name counts only while want_new_files is set; without that list a copy may bear the
// name.
bool IsListName(FileSystem& files, const RunSection& section, const std::string& name) {
  return SameCopyName(files, name, section.output_allfiles) ||
         (section.want_new_files && SameCopyName(files, name, section.output_newfiles));
}

WebCopies::WebCopies(ListRunContext& context, const RunSection& section)
    : context_(context), section_(section) {}

// Tells why a copy is refused and records it in refused_. `name` must be the section's own name
// for `kind`, because EarlierCopyOfName takes the name from the section and not from this
// argument. Callers test for an empty name first.
bool WebCopies::NameIsFree(const std::string& name, WebCopyKind kind) {
  if (IsListName(*context_.files, section_, name)) {
    const std::string warning = name + " is the name of a list: its web copy is not written";
    context_.stops->Warning(warning);
    context_.screen->WriteLine(warning);
    context_.log->WriteLogLine('!', "FELM " + name + " is the name of a list: no web copy written");
    refused_ = true;
    return false;
  }
  // Nor may a copy replace one of the board's own files, a device or an
  // earlier copy, nor lie where a site's switch takes it away.
  std::string why = RefusedOutputName(context_, section_, name);
  // Asked only when no reason is known yet, so one refusal gives one report.
  if (why.empty()) why = EarlierCopyOfName(*context_.files, section_, kind);
  if (why.empty()) return true;
  ReportListRefused(context_, name, why);
  refused_ = true;
  return false;
}

// Makes the same tests as NameIsFree but leaves refused_ alone. The two must be changed together,
// or the newfiles page could link to a feed that is then refused. An empty name gives false here.
bool WebCopies::WouldWrite(const std::string& name, WebCopyKind kind) {
  if (name.empty() || IsListName(*context_.files, section_, name)) return false;
  return RefusedOutputName(context_, section_, name).empty() &&
         EarlierCopyOfName(*context_.files, section_, kind).empty();
}

std::string WebCopies::ShownBoardName() const {
  return section_.info_bbsname.empty() ? context_.config->system_name() : section_.info_bbsname;
}

PageHeading WebCopies::Heading(std::string_view list_title) {
  PageHeading heading;
  heading.board_name = ShownBoardName();
  heading.list_title = std::string(list_title);
  heading.created = context_.clock->Now();
  return heading;
}

// Looks at newfiles_page_ for the link, so it must run after Start has dealt with the newfiles
// page.
FeedHeading WebCopies::MakeFeedHeading() {
  FeedHeading heading;
  heading.board_name = ShownBoardName();
  heading.sysop_name = context_.config->sysop_name();
  // This is the configured name even when info_bbsname is set, so changing the name shown does not
  // change this field.
  heading.id_board_name = context_.config->system_name();
  heading.feed_name = section_.feed_newfiles;
  heading.updated = context_.clock->Now();
  // The offset is asked for the very moment stored in `updated`, not for a second reading of the
  // clock.
  heading.utc_offset_minutes = context_.clock->UtcOffsetMinutes(heading.updated);
  heading.clock = context_.clock;
  heading.date_format = section_.date_format;
  heading.missing_text = section_.missing_text;
  // The feed links to the newfiles page when both are published side by
  // side; elsewhere no relative link could find it.
  if (newfiles_page_) {
    std::string page = context_.files->HostPath(section_.html_newfiles);
    std::string feed = context_.files->HostPath(section_.feed_newfiles);
    // Directories are compared as host paths. For "WWW\NEW FILES.HTM" and "WWW\NEW.XML" they are
    // equal, and the link becomes "NEW%20FILES.HTM".
    if (HostDirectory(page) == HostDirectory(feed))
      heading.page_link = UrlPathSegment(HostBaseName(page));
  }
  return heading;
}

// On a refusal or a failed Create, site_ ends up empty: site() then returns null, and Publish and
// Discard pass the site by.
void WebCopies::StartSite(bool newfiles_list) {
  const std::string& target = section_.html_site;
  std::string why = SitePlaceProblem(context_, section_);
  if (why.empty()) why = WebSite::TargetProblem(*context_.files, target);
  if (!why.empty()) {
    ReportListRefused(context_, target, why);
    refused_ = true;
    return;
  }
  // Clearing needs the run lock; without it the temporary files could belong to a run still at
  // work.
  if (context_.run_lock_held)
    RemoveLeftoverSites(*context_.files, *context_.environment, target, WebSite::kMarker);
  SiteHeading heading;
  heading.board_name = ShownBoardName();
  heading.sysop_name = context_.config->sysop_name();
  heading.id_board_name = context_.config->system_name();
  heading.site_url = section_.html_site_url;
  heading.created = context_.clock->Now();
  heading.utc_offset_minutes = context_.clock->UtcOffsetMinutes(heading.created);
  heading.clock = context_.clock;
  heading.date_format = section_.date_format;
  heading.missing_text = section_.missing_text;
  heading.counters = section_.include_download_counters;
  heading.by_groups = section_.sort_by_groups;
  heading.newfiles_list = newfiles_list;
  heading.new_files_cutoff = section_.new_files_cutoff;
  heading.downloads = ReadDownloadLinks(context_.files, context_.io, context_.board_directory,
                                        section_.html_downloads);
  // The site's threads follow the pass's: none for the one-thread pass,
  // nor where the files are shared through one lock.
  bool threads = context_.files_thread_safe && context_.list_workers != 0;
  ThreadBudget budget = threads ? context_.threads : ThreadBudget(1, context_.threads.starter());
  // Zero stands for the default of 128 * 1024 = 131072 bytes.
  size_t batch = context_.site_batch_bytes != 0 ? context_.site_batch_bytes : 128 * 1024;
  site_.emplace(context_.files, target, context_.run_tag + std::string(kSiteTag), budget, batch);
  // The site has to exist before Create can be called, so a failure takes it away again and leaves
  // refused_ to carry the result to Publish.
  if (int code = site_->Create(heading)) {
    ReportListNotWritten(context_, target, code, "site");
    site_.reset();
    refused_ = true;
  }
}

// Requires site_ to hold a site, which Publish tests first. A refusal text goes before the code,
// so the reason is reported rather than an error number.
bool WebCopies::PublishSite() {
  std::string refused;
  int code = site_->Publish(&refused);
  if (!refused.empty()) {
    ReportListRefused(context_, site_->target(), refused);
    return false;
  }
  if (code != 0) {
    ReportListNotWritten(context_, site_->target(), code, "site");
    return false;
  }
  // The new site is in place; only the old one's files are left over.
  if (!site_->leftover().empty()) {
    context_.stops->Warning("The previous web site stays in " + site_->leftover() +
                            ": it could not be removed");
  }
  // Counted in the published place, once the site is there. A failed count only drops the detail;
  // with 12 files and 40 entries the line ends in "(12 files, 40 files listed)".
  int64_t written = FilesInTree(*context_.files, context_.files->HostPath(site_->target()));
  TellPublished("web site", site_->target(), site_->entries(),
                written < 0 ? "" : FilesText(written) + ", ");
  return true;
}

void WebCopies::TellPublished(std::string_view what, const std::string& name, int64_t listed,
                              const std::string& detail) {
  std::string text = "Published " + std::string(what) + " : " + context_.files->HostPath(name) +
                     " (" + detail + FilesText(listed) + " listed)";
  context_.screen->WriteLine(text);
  context_.log->WriteLogLine('+', "FELM " + text);
}

void WebCopies::RemoveLeftovers(const std::string& target, std::string_view kind) {
  if (context_.run_lock_held)
    RemoveLeftoverLists(*context_.files, *context_.environment, target, kind);
}

// The order matters for the feed: its heading depends on whether the newfiles page was set up. A
// refused copy is skipped and the others go on.
void WebCopies::Start(ListFile& allfiles, ListFile* newfiles) {
  if (!section_.html_site.empty()) StartSite(newfiles != nullptr);
  if (!section_.html_allfiles.empty() &&
      NameIsFree(section_.html_allfiles, WebCopyKind::kAllfilesPage)) {
    // Done before Create, so the clearing cannot meet the temporary file this page is about to
    // make.
    RemoveLeftovers(section_.html_allfiles, kAllfilesPageTag);
    allfiles_page_.emplace(context_.files, context_.io, section_.html_allfiles,
                           context_.run_tag + std::string(kAllfilesPageTag));
    allfiles_page_->Create(Heading("All files"));
    // The list writes to the page through this pointer from now on, so allfiles_page_ must not be
    // reset or filled anew while the list is being written.
    allfiles.SetCopy(&*allfiles_page_);
  }
  // Without a newfiles list the names of its page and feed are ignored: no warning is given and
  // refused_ stays as it was.
  if (newfiles == nullptr) return;
  if (!section_.html_newfiles.empty() &&
      NameIsFree(section_.html_newfiles, WebCopyKind::kNewfilesPage)) {
    RemoveLeftovers(section_.html_newfiles, kNewfilesPageTag);
    newfiles_page_.emplace(context_.files, context_.io, section_.html_newfiles,
                           context_.run_tag + std::string(kNewfilesPageTag));
    PageHeading heading = Heading("New files");
    // The page names the feed that lies beside it, as the feed names the
    // page.
    std::string page = context_.files->HostPath(section_.html_newfiles);
    std::string feed = context_.files->HostPath(section_.feed_newfiles);
    // WouldWrite is used because the feed's own NameIsFree call comes further down; calling that
    // here as well would report a refusal twice.
    if (!section_.feed_newfiles.empty() && HostDirectory(page) == HostDirectory(feed) &&
        WouldWrite(section_.feed_newfiles, WebCopyKind::kFeed))
      heading.feed_link = UrlPathSegment(HostBaseName(feed));
    newfiles_page_->Create(heading);
    newfiles->SetCopy(&*newfiles_page_);
  }
  if (!section_.feed_newfiles.empty() && NameIsFree(section_.feed_newfiles, WebCopyKind::kFeed)) {
    RemoveLeftovers(section_.feed_newfiles, kFeedTag);
    feed_.emplace(context_.files, context_.io, section_.feed_newfiles,
                  context_.run_tag + std::string(kFeedTag));
    feed_->Create(MakeFeedHeading());
  }
}

// Starts from the refusals of Start and goes through every copy even after a failure, so one bad
// copy does not hold back the rest.
bool WebCopies::Publish(int64_t allfiles, int64_t newfiles) {
  bool all = !refused_;
  if (allfiles_page_) {
    if (PublishPage(context_, *allfiles_page_) != 0)
      all = false;
    else
      TellPublished("allfiles page", allfiles_page_->target(), allfiles);
  }
  if (newfiles_page_) {
    if (PublishPage(context_, *newfiles_page_) != 0)
      all = false;
    else
      TellPublished("newfiles page", newfiles_page_->target(), newfiles);
  }
  if (site_ && !PublishSite()) all = false;
  if (feed_) {
    int code = feed_->Publish();
    if (code != 0) {
      ReportListNotWritten(context_, feed_->target(), code, "feed");
      all = false;
    } else {
      // The feed, like the site, gives its own number of entries, while the pages are told with
      // the counts passed in.
      TellPublished("Atom feed", feed_->target(), feed_->entries());
    }
  }
  return all;
}

// The optionals stay filled, so a second call reaches each copy's Discard again.
void WebCopies::Discard() {
  if (allfiles_page_) allfiles_page_->Discard();
  if (newfiles_page_) newfiles_page_->Discard();
  if (feed_) feed_->Discard();
  if (site_) site_->Discard();
}

}  // namespace felm
