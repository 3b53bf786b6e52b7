#ifndef FELM_ERRORS_REPORT_TEXT_H_
#define FELM_ERRORS_REPORT_TEXT_H_

#include <cstdint>
#include <optional>
#include <string_view>

// The wording of the run-time error report, written piece by piece so that
// the crash handler can send it out without allocating.
namespace felm {

// Exit codes from 100 up are the run-time's own (its I/O codes 100-106 and
// its error numbers from 200); the program's exit codes stay below.
constexpr int kFirstRunTimeErrorCode = 100;

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void Put(std::string_view text) = 0;
  virtual void EndLine() = 0;
};

// Writes straight to a file descriptor with write(2): safe in a signal
// handler.
class DescriptorSink : public ReportSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void Put(std::string_view text) override;
  void EndLine() override { Put("\n"); }

 private:
  int fd_;
};

// Writes the report for `exit_code`, nothing for a code that is not a
// run-time error. `address` is the failing place as an offset into the
// program's code; without one (or at 0) the two address lines are left out.
// Allocates nothing itself.
void WriteReport(int exit_code, std::optional<uint32_t> address, ReportSink& sink);

// The same report as one line for the standard error, where cron reads it
// ("felm: run-time error 203: Heap overflow error", and " (bug at
// 0000:1234)" with an address); nothing for a code that is not a run-time
// error. Allocates nothing.
void WriteReportLine(int exit_code, std::optional<uint32_t> address, ReportSink& sink);

}  // namespace felm

#endif  // FELM_ERRORS_REPORT_TEXT_H_
