#ifndef FELM_WEB_WEB_SITE_H_
#define FELM_WEB_WEB_SITE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lists/entry_copy.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/thread_budget.h"
#include "support/dates.h"
#include "web/download_links.h"
#include "web/file_date_offsets.h"
#include "web/new_file_rows.h"
#include "web/new_files_feed.h"
#include "web/new_pages.h"
#include "web/search_index.h"
#include "web/site_area_calls.h"
#include "web/site_file.h"
#include "web/site_keep.h"
#include "web/site_lanes.h"

namespace felm {

// What the site says about the board and how its entries look.
struct SiteHeading {
  std::string board_name;  // CP437: the name the pages and feeds show
  std::string sysop_name;
  // CONFIG.RA's board name, part of the feeds' ids; "" takes `board_name`.
  std::string id_board_name;
  // The site's public address (HTML_SITE_URL), "" for none: the feeds'
  // links are then relative (to the feed, which lies in the site).
  std::string site_url;
  LocalDateTime created;
  int utc_offset_minutes = 0;
  Clock* clock = nullptr;    // for the feeds' offsets of the file dates
  std::string date_format;   // DATEFORMAT
  std::string missing_text;  // MISSING_TEXT
  bool counters = false;     // INCLUDE_DOWNLOAD_COUNTERS: a downloads column
  bool by_groups = false;    // SORT_BY_GROUPS: the index by group
  // Which files are new: those the newfiles list takes when the section
  // writes one, else those dated after `new_files_cutoff` when it is set.
  bool newfiles_list = false;
  DosDateTime new_files_cutoff = 0;
  // Where the files are downloaded (HTML_DOWNLOAD); asked on the thread
  // that calls AddEntry.
  DownloadLinks downloads;
};

// The search result's line of a description (CP437): its first line
// without the spaces around it, cut to about kSearchLineLength characters.
constexpr size_t kSearchLineLength = 72;
std::string SearchResultLine(std::string_view used);

// The static web site of the listing (HTML_SITE), written in the list
// run's pass:
//   index.html      the areas with their file counts and sizes
//   area-<n>.html   an area's entries, each with its anchor (EntryAnchor)
//   area-<n>.xml    an area's new files as an Atom feed
//   area-<n>.json   an area's entries for other programs (site_json.h)
//   new.html        the new files, newest day first, in pages
//                   (new-2.html, ...) of kNewFilesPerPage
//   feed.xml        every new file as an Atom feed
//   search.html     the search, with its index in s/ and the entry tables
//                   in s/e/ (SearchIndex)
//   files.json      the areas for other programs, each with its counts
//                   and the links to its files
//   .felm-site      marks the directory as a site this program made
//   .felm-files     what the site's files are (SiteKeep), its last file
// Everything is written into a hidden directory beside the site's own and
// switched into place in one step at the end, so a reader sees the old
// site or the new one; a run that fails or stops leaves the old one.
// Only a directory that is missing, empty or marked is ever replaced.
// What would come out as it is in the published site is taken over from
// it (SiteKeep): an area whose input is the same as the published one's
// keeps its files, and any other file whose bytes are. So the area files
// carry nothing that changes from run to run by itself (the run's date).
// The hidden directory is private to the run while it is written
// (FileSystem::MakePrivateDirectory), and its tree is made through its
// handle, never by a path that another user could redirect; it opens to
// readers just before the switch. Its mark is its first file, so that a
// run killed meanwhile leaves a directory the next run knows for its own
// (RemoveLeftoverSites).
//
// The calls are taken in batches and worked through in lanes (SiteLanes):
// the area pages with their feeds and JSON files, and the search (each on
// several lanes where the budget is large enough); the new-files page and
// the feed of the whole site. Each lane writes files of its own and keeps its
// own first failure. The lanes run on the threads the budget leaves the
// site beside the pipelined pass (ThreadBudget::SiteThreads), the heavy
// ones first on threads of their own; on a budget of one on the calling
// thread.
class WebSite : public EntryCopy {
 public:
  static constexpr std::string_view kMarker = ".felm-site";
  static constexpr std::string_view kMarkerText =
      "This directory is a web site written by FELM; each run replaces it whole.\n";

  // `target` names the site's directory; `tag` makes the hidden name
  // unique per run: ".<site>.<tag>.tmp" beside it, or
  // ".<site>.<tag>-<n>.tmp" when that name is taken. `batch_bytes` is how much text a batch of
  // calls holds before the lanes get it; `threads` what the lanes and the
  // search index's last step may use.
  WebSite(FileSystem* files, std::string target, std::string_view tag,
          const ThreadBudget& threads = ThreadBudget(), size_t batch_bytes = 128 * 1024);
  ~WebSite() override;

  // The threads of the lanes, as the budget gives them (0: none).
  int threads() const { return lane_threads_; }

  // Why `target` may not become the site ("" when it may): a symbolic
  // link, a file, a directory that holds other files than a site's.
  static std::string TargetProblem(FileSystem& files, const std::string& target);

  // Makes the hidden directory and starts the files of the whole run.
  // Returns 0 or the failure's code.
  int Create(const SiteHeading& heading);
  void AreasToCome(const std::vector<ListedArea>& areas) override;
  void AreaStarts(uint32_t area, std::string_view area_name) override;
  void AddEntry(const FdbHeader& record, std::string_view used, bool is_new) override;
  void AreaEnds() override;
  std::unique_ptr<EntryRecording> NewRecording() const override;
  // Takes the calls of `*batch`, made by a SiteAreaCalls of the site's
  // settings, after those so far; `*batch` comes back empty.
  void TakeRecorded(std::unique_ptr<SiteBatch>* batch);

  // Writes the pages of the whole run and switches the site into place.
  // Returns 0, or the first failure's code (the hidden directory is then
  // removed and the old site stays); *refused receives why a target that
  // turned into something else meanwhile was not replaced.
  int Publish(std::string* refused);
  // Removes the hidden directory (the stops). Safe to call more than once.
  void Discard();

  const std::string& target() const { return target_; }
  // How many entries the site lists.
  int64_t entries() const { return ordinal_; }
  // The old site's directory when it could not be removed after the switch.
  const std::string& leftover() const { return leftover_; }

 private:
  struct AreaSummary {
    uint32_t number = 0;
    uint32_t group = 0;        // the group the index shows it under
    uint32_t board_group = 0;  // its own group in FILES.RA
    std::string name;  // CP437
    int64_t files = 0;
    int64_t new_files = 0;
    int64_t bytes = 0;
    DosDateTime newest = 0;  // when files > 0
  };
  // What a lane does. The area pages may be shared out among several
  // lanes, each taking every `parts`-th area, and the search index among
  // several, each taking every `parts`-th batch's entries.
  enum class LaneKind { kPages, kNewFiles, kSearch };
  // The area a lane is in, as its kAreaStarts call told it.
  struct LaneArea {
    uint32_t number = 0;
    std::string number_text;
    std::string name;   // CP437
    bool mine = false;  // the lane writes this area's page
  };
  struct LaneState {
    LaneState(LaneKind of, int which, int of_parts) : kind(of), part(which), parts(of_parts) {}
    LaneKind kind;
    int part;
    int parts;
    int failure = 0;
    LaneArea area;
    // The pages lane's: the top directory, through which every file of
    // the area is made (SiteKeep::Recording), and those made so far.
    std::unique_ptr<DirectoryHandle> directory;
    std::vector<KeptFile> area_files;
    // The sum of the area's input, and its calls held until its end while
    // the old site may have the area's files already.
    WideSumBuilder input;
    SiteBatch held;
    bool holding = false;
    SiteFile file;  // the area's page
    SiteFile feed;  // the area's feed, written at the area's end
    AtomFeedText feed_text;
    SiteFile json;  // the area's JSON file
    std::string json_entry;
    FileDateOffsets dates;  // for the JSON file's dates
    FeedHeading feed_heading;
    std::string feed_entries;  // the feed's entries so far
    SiteFile feed_spill;       // where they go when they grow large
    DosDateTime newest_new = 0;  // the newest date of the feed's entries
    DosDateTime newest = 0;      // and of all the area's
    bool any_new = false;
    bool any = false;
    std::string cells;
    std::string row;  // the new-files lane's row being made
    std::optional<NewFileRows> new_rows;  // the new-files lane's
    std::optional<SearchIndex> index;  // the search lane's part of the index
    void Keep(int code) {
      if (failure == 0) failure = code;
    }
  };

  FeedHeading MakeFeedHeading(std::string_view feed, std::string_view page,
                              std::string_view subject) const;
  // The <link> elements of a page's feeds: the area's, when `area` is set,
  // and the whole site's.
  std::string PageFeedLinks(const LaneArea* area) const;
  // The link of a feed entry to its row on the area page.
  std::string EntryLink(std::string_view area_number, std::string_view anchor) const {
    return address_ + "area-" + std::string(area_number) + ".html#" + std::string(anchor);
  }
  void Keep(int code) {
    if (failure_ == 0) failure_ = code;
  }
  // Makes the hidden directory under the first free name.
  int MakeWorkDirectory();
  int WriteSmallFile(DirectoryHandle* directory, std::string_view name, std::string_view text);
  // Closes the directories of the tree, the top one last.
  void CloseDirectories();
  void WriteIndexPage();
  void WriteSearchPage(const std::vector<uint32_t>& blocks, const SearchPieceBlocks& pieces);
  void WriteAreaNames();
  void WriteFilesJson();

  // Fills in what follows from the whole listing: the places in it, the
  // board groups, the download links; keeps the areas that got a page.
  void Place(SiteCall& call, SiteBatch& batch);

  // The lanes' work; each touches only its own LaneState and the files its
  // kind owns below.
  void LaneWork(int lane, const SiteBatch& batch);
  void PagesCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch);
  // The area pages through the old site: the area's input summed, its
  // calls held while its old files may still do.
  void KeepingPagesCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch);
  void HoldCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch);
  void FormatHeld(LaneState& lane);
  // Everything outside the calls that the area files are made of.
  WideSum AreaSettingsSum() const;
  // The area feed: its entries in memory or in a work file, then whole.
  void AddFeedEntry(LaneState& lane, std::string_view text);
  void WriteAreaFeed(LaneState& lane);
  void NewFilesCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch);
  void SearchCall(LaneState& lane, const SiteCall& call, const SiteBatch& batch);
  // The cells of an entry's row after its name, with the row's end.
  void EntryCells(const FdbHeader& record, std::string_view used, std::string* cells) const;
  void AddToEntryTable(const SiteCall& call, std::string_view name, std::string_view used);
  void FlushEntryTable(LaneState& lane);
  // The areas of the listing as the search index names their entries.
  SearchAreas SearchAreasOfListing() const;

  // Set up by Create and read by every lane.
  FileSystem* files_;
  std::string target_;
  std::string work_prefix_;  // the hidden directory's name up to its tag
  std::string tag_;
  std::string work_;                          // the hidden directory
  // The old site's files the new tree takes over; before the directories
  // that use it.
  SiteKeep keep_;
  WideSum settings_sum_;
  std::unique_ptr<DirectoryHandle> work_top_;  // work_, as made
  std::unique_ptr<DirectoryHandle> top_;       // work_, compared with the old site
  std::unique_ptr<DirectoryHandle> pieces_;   // s/, the index's pieces
  std::unique_ptr<DirectoryHandle> entries_;  // s/e/, the entry tables
  std::unique_ptr<DirectoryHandle> spills_;   // .work/, the index's work files
  bool created_ = false;
  bool published_ = false;
  SiteHeading heading_;
  std::string board_;    // heading_.board_name as page text
  std::string address_;  // SiteAddressPrefix(heading_.site_url)
  int failure_ = 0;
  std::string leftover_;

  // The calling thread's: what comes, and the areas that got a page.
  std::vector<ListedArea> groups_;  // number and group of the areas to come
  size_t next_group_ = 0;
  std::vector<AreaSummary> areas_;
  uint32_t ordinal_ = 0;
  SiteAreaCalls area_calls_{false, 0};

  std::vector<std::unique_ptr<LaneState>> lane_states_;
  // The new-files lane's.
  SiteFile feed_;
  AtomFeedText feed_text_;
  // The first search lane's: the entry table being filled, of the places
  // from entry_block_ x kSearchEntryBlock on in area entry_area_.
  std::string entry_table_;
  uint32_t entry_area_ = 0;
  uint32_t entry_block_ = 0;

  ThreadBudget threads_;
  int lane_threads_ = 0;
  // Last, so that its threads end before any member they use goes.
  std::unique_ptr<SiteLanes> lanes_;
};

}  // namespace felm

#endif  // FELM_WEB_WEB_SITE_H_
