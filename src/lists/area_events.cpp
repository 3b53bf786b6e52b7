/*
 * Turns each area event straight into screen output, a report or a stop of the run. Whatever may
 * end the program calls BeforeStop first, so a derived class can wind up its own work while the
 * program still runs.
 */
#include "lists/area_events.h"

#include "lists/list_stops.h"
#include "platform/stop_signals.h"
#include "support/text.h"

namespace felm {

// Numbers of more than three digits take more columns, so that the line
// always names the area it reads.
void DirectAreaEvents::ShowProgress(uint32_t area, const std::string& name) {
  Screen& screen = *context_->screen;
  // Blanks columns 16 to 76, where the number and name stand, so a shorter name leaves no rest of
  // the last one.
  screen.FastWrite(16, 12, 7, std::string(61, ' '));
  std::string number = NumberText(area);
  if (number.size() < 3) number = PadLeft(number, 3);
  screen.FastWrite(1, 12, 7, "Reading area # " + number + " - " + name);
}

void DirectAreaEvents::Unreadable(const std::string& file, std::string_view reason) {
  ReportUnreadable(*context_, file, reason);
}

void DirectAreaEvents::CheckInterrupt() {
  // Without a signal BeforeStop must not run, since the run goes on.
  if (PendingStopSignal() == 0) return;
  BeforeStop();
  context_->stops->CheckInterrupt();
}

void DirectAreaEvents::StopLocked(int code, const std::string& path) {
  BeforeStop();
  // IoFailure takes its code from an IoStatus, so a local one is filled.
  IoStatus io;
  io.Fail(code);
  context_->stops->IoFailure(io, path);
}

void DirectAreaEvents::StopUnpacked(const std::string& text_path) {
  BeforeStop();
  StopFileBaseUnpacked(*context_, text_path);
}

void DirectAreaEvents::StopDiskFull() {
  BeforeStop();
  context_->stops->DiskFull();
}

}  // namespace felm
