/*
 * Writes the opening lines of a list and copies header and footer files into it through the same
 * ListOutput, so the text lands in the order of the calls.
 */
#include "lists/list_head.h"

#include "platform/dos_file.h"
#include "support/dates.h"
#include "support/probe.h"
#include "support/text.h"

namespace felm {

std::string CreatedLine(const LocalDateTime& now) {
  // The four spaces count as text when centring: 50 characters in 73 columns leave 23, 11 in front
  // and 12 behind, so the words start after 15 spaces.
  std::string text = "    This list was created on " +
                     NamedMonthDateText(now.year, now.month, now.day) + " at " + ClockTimeText(now);
  return CenterText(text, 73);
}

void WriteListHead(ListRunContext& context, ListOutput& list, bool site_info) {
  // One clock reading serves both the log's date and the created line, so the two cannot fall on
  // different days.
  LocalDateTime now = context.clock->Now();
  context.log->SetDate(now.month, now.day);
  list.WriteLine("");
  list.WriteLine(CreatedLine(now));
  list.WriteLine("");
  if (!site_info) return;
  const RaConfig& config = *context.config;
  list.WriteLine("                System-name : " + config.system_name());
  list.WriteLine("                Location    : " + config.location());
  list.WriteLine("                Sysop-name  : " + config.sysop_name());
  list.WriteLine("");
}

void CopyTextFile(ListRunContext& context, const std::string& name, ListOutput& list) {
  if (!ProbeFile(*context.files, *context.io, name)) return;
  TextFile file(context.files, context.io);
  file.Assign(name);
  file.Reset();
  while (!file.Eof()) list.WriteLine(file.ReadLine());
  // The probe does not guarantee that the file is still there for Reset, so only a file that did
  // open is closed.
  if (file.is_open()) file.Close();
  context.io->Take();
}

}  // namespace felm
