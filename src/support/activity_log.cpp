#include "support/activity_log.h"

#include "support/dates.h"
#include "support/probe.h"

namespace felm {

ActivityLog::ActivityLog(FileSystem* files, IoStatus* io, Clock* clock)
    : file_(files, io), io_(io), clock_(clock), files_(files) {}

void ActivityLog::Open(const std::string& path) {
  on_ = ProbeFile(*files_, *io_, path);
  if (!on_) return;
  file_.Assign(path);
  file_.Append();
  LocalDateTime now = clock_->Now();
  SetDate(now.month, now.day);
  WriteRaw("");
}

void ActivityLog::SetDate(int month, int day) {
  month_ = month;
  day_ = day;
}

void ActivityLog::WriteLogLine(char marker, std::string_view message) {
  if (!on_) return;
  std::string line(1, marker);
  line += ' ';
  line += LogDateText(month_, day_);
  line += ' ';
  line += ClockTimeText(clock_->Now());
  line += ' ';
  line += message;
  WriteRaw(line);
}

void ActivityLog::WriteRaw(std::string_view line) {
  // A failed log write is not reported and must not swallow the run's other
  // text output, so its code is taken here.
  int earlier = io_->Take();
  file_.WriteLine(line);
  file_.Flush();
  io_->Take();
  io_->Fail(earlier);
}

void ActivityLog::Close() {
  if (!on_ || !file_.is_open()) return;
  int earlier = io_->Take();
  file_.Close();
  io_->Take();
  io_->Fail(earlier);
}

}  // namespace felm
