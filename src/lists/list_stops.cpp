/*
 * Ends a list run that cannot go on, or reports an unreadable file and lets the run continue. Both
 * stops write to the screen first, then call Stops::Report, and call Stops::End last. Since End
 * does not return, discarding a list or closing the log has to come before it.
 */
#include "lists/list_stops.h"

#include "errors/host_place.h"

namespace felm {
namespace {

// On an unmapped drive the text of HostPlace is the whole detail and `reason` is dropped;
// otherwise the detail is the host path, a colon and `reason`.
std::string UnreadableDetail(ListRunContext& context, const std::string& name,
                             std::string_view reason) {
  if (!context.files->UnmappedDrive(name).empty()) return HostPlace(*context.files, name);
  return context.files->HostPath(name) + ": " + std::string(reason);
}

}  // namespace

void StopNoSpaceForLists(ListRunContext& context, ListFile& allfiles) {
  Screen& screen = *context.screen;
  screen.WriteLine("");
  screen.GotoXY(1, 11);
  screen.Beep(100, 3000, 1000);
  allfiles.Discard();
  screen.WriteLine("Too less diskspace left to generate the allfiles-listings. Exiting!");
  context.stops->Report("Too less diskspace left to generate the allfiles-listings. Exiting!");
  context.stops->End(kExitDiskFull);
}

void StopFileBaseUnpacked(ListRunContext& context, const std::string& text_path) {
  context.screen->Beep(100, 3000, 1000);
  context.screen->WriteLine("An error has occured while running FELM! Exiting now!");
  // The host path and the remedy go into the report's detail; the screen gets just the general
  // line, and the log below shows `text_path` as it was passed in.
  context.stops->Report("An error has occured while running FELM! Exiting now!",
                        HostPlace(*context.files, text_path) +
                            ": the file base is not packed (a description pointer runs backwards); "
                            "run RAFILE COMPRESS or set COMPRESS_FILEBASE to Yes in FELM.CFG");
  ActivityLog& log = *context.log;
  if (log.on()) {
    log.WriteLogLine('!', "FELM An error occured while reading file:");
    log.WriteLogLine('!', "FELM   " + text_path);
    log.WriteLogLine('+', "FELM To solve this problem you should run RAFILE COMPRESS");
    log.WriteLogLine('!', "FELM   or set COMPRESS_FILEBASE to Yes in FELM.CFG!");
    log.WriteLogLine('!', "FELM FELM Finished with error!");
    log.Close();
  }
  context.stops->End(kExitFileBaseUnpacked);
}

void ReportUnreadable(ListRunContext& context, const std::string& name, std::string_view reason) {
  context.stops->Warning("Cannot read " + name, UnreadableDetail(context, name, reason));
  context.log->WriteLogLine('!', "FELM Cannot read " + name);
}

}  // namespace felm
