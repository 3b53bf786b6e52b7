#include "lists/list_reports.h"

#include "errors/error_texts.h"

namespace felm {

void ReportListNotWritten(ListRunContext& context, const std::string& name, int code) {
  context.screen->WriteLine("Cannot write " + name + ": " +
                            std::string(ErrorText(static_cast<unsigned>(code))));
  context.log->WriteLogLine('!', "FELM Cannot write " + name);
}

}  // namespace felm
