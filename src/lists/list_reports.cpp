/*
 * Reports a list that was not written to the screen, to Stops as a warning and to the log, then
 * returns so that the run can go on. The log line names only the list; the reason goes to the
 * other two.
 */
#include "lists/list_reports.h"

#include "errors/error_texts.h"
#include "errors/host_place.h"

namespace felm {

void ReportListNotWritten(ListRunContext& context, const std::string& name, int code,
                          std::string_view kind) {
  std::string reason(ErrorText(static_cast<unsigned>(code)));
  context.screen->WriteLine("Cannot write " + name + ": " + reason);
  // Only this text names what stays in place; the screen line above ends with the reason.
  context.stops->Warning(
      "Cannot write " + name + ": " + reason + "; the previous " + std::string(kind) +
          " stays in place",
      HostProblem(*context.files, name, code));
  context.log->WriteLogLine('!', "FELM Cannot write " + name);
}

void ReportListRefused(ListRunContext& context, const std::string& name, const std::string& why) {
  context.stops->Warning("Cannot write " + name + ": " + why);
  context.screen->WriteLine("Cannot write " + name + ": " + why);
  context.log->WriteLogLine('!', "FELM Cannot write " + name);
}

}  // namespace felm
