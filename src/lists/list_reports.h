#ifndef FELM_LISTS_LIST_REPORTS_H_
#define FELM_LISTS_LIST_REPORTS_H_

#include <string>
#include <string_view>

#include "lists/list_context.h"

namespace felm {

// A list (or a web copy of one) that could not be written: "Cannot write
// <name>: <error text>" on the console and "FELM Cannot write <name>" in
// the log, the warning and the host path with the reason on the problem
// report (standard error). The previous file stays in place.
// `kind` names what stays in place: "list", "page" or "feed".
void ReportListNotWritten(ListRunContext& context, const std::string& name, int code,
                          std::string_view kind = "list");

// A list (or a web copy) that is not written at all, for `why`: "Cannot
// write <name>: <why>" on standard error and the console, "FELM Cannot
// write <name>" in the log; the run ends with warnings.
void ReportListRefused(ListRunContext& context, const std::string& name, const std::string& why);

}  // namespace felm

#endif  // FELM_LISTS_LIST_REPORTS_H_
