#ifndef FELM_DRIVER_CHECK_REPORT_H_
#define FELM_DRIVER_CHECK_REPORT_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/problem_report.h"

namespace felm {

// The text of a configuration check: what a run would do, section by
// section, with every problem the run would tell in its place. Problems are
// also passed on to the run's own problem report (the standard error), so
// that a nightly job sees them as it would from a run.
class CheckReport : public ProblemReport {
 public:
  // Receives each finished line (CP437, without a line end). `forward` may
  // be null.
  using LineSink = std::function<void(std::string_view line)>;
  CheckReport(LineSink sink, ProblemReport* forward) : sink_(std::move(sink)), forward_(forward) {}

  // A line of the check's head, before the first section.
  void Head(std::string_view label, std::string_view value);
  // The sections are numbered from 1 as FELM.CFG holds them; a section's
  // heading comes out with its first line, so that a section that sets
  // nothing leaves no trace.
  void BeginSection();
  // What the check tells after the last section, under `heading`, which
  // comes out with its first line as a section's does.
  void BeginClosing(std::string_view heading);
  // "  <label>: <value>" inside the current section.
  void Item(std::string_view label, std::string_view value);
  // A further line of the item before it.
  void Detail(std::string_view text);
  // The last line: the exit code a run would end with.
  void Result(int exit_code);

  // A problem of the run: "  ! <line>" in place, and passed on.
  void Report(std::string_view line) override;

 private:
  void Emit(std::string line);

  LineSink sink_;
  ProblemReport* forward_;
  int section_ = 0;
  std::string heading_;
  bool heading_due_ = false;
};

// A list's host path, and what kind of file it is when not plain text.
std::string CheckedListName(FileSystem& files, const std::string& name);

// "<label>:" padded to the value column.
std::string CheckLabel(std::string_view label);

}  // namespace felm

#endif  // FELM_DRIVER_CHECK_REPORT_H_
