#include "list_run/list_run.h"

#include <optional>
#include <string>

#include "errors/error_texts.h"
#include "list_run/area_pass.h"
#include "lists/boxes.h"
#include "lists/leftover_lists.h"
#include "lists/list_file.h"
#include "lists/list_head.h"
#include "lists/list_names.h"
#include "lists/list_reports.h"
#include "lists/list_stops.h"
#include "lists/viewer_prefix.h"
#include "platform/serialized_file_system.h"
#include "support/file_helpers.h"
#include "web/site_places.h"
#include "web/web_copies.h"

// How the list run keeps its lists exactly right.
//
// The shared pending I/O error makes text writes do nothing while a code is
// pending, and the board's files leave codes pending that the run does not
// report (a missing description file, a short FILES.RA). Two rules keep
// those codes from cutting a list short:
//  - The lists never look at the shared code. ListFile puts it aside for
//    each of its own operations and keeps its own first failure, so a list
//    is either complete or known to have failed.
//  - Codes of the board's files are dropped where the run does not report
//    them: after each area (WriteAreaBlock), after reading FILES.RA
//    (SelectListedAreas), after a header or footer file (CopyTextFile); the
//    probes take them too. So the footer files always read in full.
// A list whose own operations failed is not published: its temporary file
// is removed, the previous list stays, and the failure is shown on the
// console and in the log. A stop (disk almost full, missing FILES.RA, an
// unpacked file base) removes both temporary files through the cleanup
// registered with Stops.
namespace felm {

namespace {

constexpr uint8_t kNormal = 7;

// Puts the run's file system back when the list run is done, however it
// ends.
class SharedFilesForTheRun {
 public:
  SharedFilesForTheRun(ListRunContext& context, FileSystem* shared)
      : context_(context), own_(context.files), own_thread_safe_(context.files_thread_safe) {
    context_.files_thread_safe = shared == own_;
    context_.files = shared;
  }
  ~SharedFilesForTheRun() {
    context_.files = own_;
    context_.files_thread_safe = own_thread_safe_;
  }
  SharedFilesForTheRun(const SharedFilesForTheRun&) = delete;
  SharedFilesForTheRun& operator=(const SharedFilesForTheRun&) = delete;

 private:
  ListRunContext& context_;
  FileSystem* own_;
  bool own_thread_safe_;
};

void ShowListNames(ListRunContext& context, const RunSection& section) {
  Screen& screen = *context.screen;
  screen.FastWrite(1, 13, kNormal, std::string(76, ' '));
  screen.FastWrite(1, 9, kNormal, std::string(76, ' '));
  screen.FastWrite(1, 9, kNormal, "Creating ALLFILES-list : " + section.output_allfiles);
  context.log->WriteLogLine('+', "FELM Creating allfiles-list : " + section.output_allfiles);
  screen.FastWrite(1, 10, kNormal, std::string(77, ' '));
  screen.FastWrite(1, 10, kNormal, "Creating NEWFILES-list : " + section.output_newfiles);
  if (section.want_new_files)
    context.log->WriteLogLine('+', "FELM Creating newfiles-list : " + section.output_newfiles);
}

// Everything after the list heads up to the closing boxes.
void WriteListBodies(ListRunContext& context, RunSection& section, RunLists& lists,
                     const std::vector<ListedArea>* preselected) {
  CopyTextFile(context, section.header_allfiles, *lists.allfiles);
  if (lists.newfiles) CopyTextFile(context, section.header_newfiles, *lists.newfiles);
  RunAreaPass(context, section, lists, preselected);
  WriteGrandTotalsBox(*lists.allfiles, lists.allfiles_totals, section.show_size_kb);
  if (lists.newfiles)
    WriteGrandTotalsBox(*lists.newfiles, lists.newfiles_totals, section.show_size_kb);
  CopyTextFile(context, section.footer_allfiles, *lists.allfiles);
  if (lists.newfiles) CopyTextFile(context, section.footer_newfiles, *lists.newfiles);
  WriteClosingBox(*lists.allfiles);
  if (lists.newfiles) WriteClosingBox(*lists.newfiles);
}

// Renames a finished list into place; reports a list that could not be
// written. Returns whether the list was published.
bool PublishList(ListRunContext& context, ListFile& list) {
  int code = list.Publish();
  if (code == 0) return true;
  ReportListNotWritten(context, list.target(), code);
  return false;
}

// Decides which of the section's lists may be written; reports the others.
void CheckListNames(ListRunContext& context, const RunSection& section, ListRunOutcome* outcome,
                    bool* write_newfiles) {
  std::string why = RefusedOutputName(context, section, section.output_allfiles);
  if (!why.empty()) {
    ReportListRefused(context, section.output_allfiles, why);
    outcome->allfiles_published = false;
  }
  *write_newfiles = section.want_new_files;
  if (!section.want_new_files) return;
  why = RefusedOutputName(context, section, section.output_newfiles);
  if (why.empty() &&
      SameListFile(*context.files, section.output_newfiles, section.output_allfiles)) {
    why = "it is the allfiles list " + section.output_allfiles +
          ", so only the allfiles list is written";
  }
  if (why.empty() && !outcome->allfiles_published)
    why = "the allfiles list of its section cannot be written";
  if (why.empty()) return;
  ReportListRefused(context, section.output_newfiles, why);
  outcome->newfiles_published = false;
  *write_newfiles = false;
}

}  // namespace

ListRunOutcome MakeLists(ListRunContext& context, RunSection& section,
                         const std::vector<ListedArea>* preselected) {
  ListRunOutcome checked;
  bool write_newfiles = false;
  CheckListNames(context, section, &checked, &write_newfiles);
  if (!checked.allfiles_published) return checked;

  // The area pass reads and writes from threads of its own (RunAreaPass);
  // everything the run opens meanwhile, the lists and web copies
  // included, goes through one file system that they may share.
  SerializedFileSystem serialized(context.files);
  SharedFilesForTheRun shared(context, context.files->ThreadSafe() ? context.files : &serialized);
  ListFile allfiles(context.files, context.io, section.output_allfiles, context.run_tag + ".A");
  std::optional<ListFile> newfiles;
  if (write_newfiles)
    newfiles.emplace(context.files, context.io, section.output_newfiles, context.run_tag + ".N");
  RunLists lists;
  lists.allfiles = &allfiles;
  lists.newfiles = newfiles ? &*newfiles : nullptr;
  WebCopies web(context, section);

  if (context.run_lock_held) {
    RemoveLeftoverLists(*context.files, *context.environment, section.output_allfiles, ".A");
    if (newfiles) {
      RemoveLeftoverLists(*context.files, *context.environment, section.output_newfiles, ".N");
    }
  }
  allfiles.Create();
  if (newfiles) newfiles->Create();
  context.stops->SetCleanup([&allfiles, &newfiles, &web] {
    allfiles.Discard();
    if (newfiles) newfiles->Discard();
    web.Discard();
  });
  if (IsDiskAlmostFull(DiskFreeBytes(*context.files))) StopNoSpaceForLists(context, allfiles);

  WriteViewerPrefix(
      context.viewer_stub, section,
      IsExecutableListName(section.output_allfiles) ? &allfiles : nullptr,
      newfiles && IsExecutableListName(section.output_newfiles) ? &*newfiles : nullptr);

  // A section without a newfiles list names it "<none>", on the screen and
  // in the setting, which later sections take over as it is.
  if (!section.want_new_files) section.output_newfiles = "<none>";
  ShowListNames(context, section);
  web.Start(allfiles, newfiles ? &*newfiles : nullptr);
  lists.feed = web.feed();
  lists.site = web.site();
  lists.site_threads = web.site() ? web.site()->threads() : 0;
  WriteListHead(context, allfiles, section.include_siteinfo);
  if (newfiles) WriteListHead(context, *newfiles, section.include_siteinfo);
  WriteListBodies(context, section, lists, preselected);
  // A list finished after the signal came is not published either.
  context.stops->CheckInterrupt();

  ListRunOutcome outcome = checked;
  outcome.allfiles_published = PublishList(context, allfiles);
  if (newfiles) outcome.newfiles_published = PublishList(context, *newfiles);
  outcome.web_copies_published =
      web.Publish(lists.allfiles_totals.files, lists.newfiles_totals.files);
  context.stops->ClearCleanup();
  return outcome;
}

}  // namespace felm
