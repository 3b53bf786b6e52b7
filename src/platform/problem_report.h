#ifndef FELM_PLATFORM_PROBLEM_REPORT_H_
#define FELM_PLATFORM_PROBLEM_REPORT_H_

#include <string>
#include <string_view>
#include <vector>

namespace felm {

// Where the run tells its stops and warnings in plain words, apart from the
// screen: a nightly job reads only the exit code and the standard error, so
// every problem that the screen shows (or that the finish blanks again) is
// repeated here. Texts are CP437, one problem per line.
class ProblemReport {
 public:
  virtual ~ProblemReport() = default;
  virtual void Report(std::string_view line) = 0;
};

// The report on the standard error. Lines are held until Flush(), which the
// program calls once the screen has been given back, so that they never run
// into the progress screen of a terminal. Each line is "felm: " and the text
// as UTF-8.
class StderrProblemReport : public ProblemReport {
 public:
  explicit StderrProblemReport(int fd);
  void Report(std::string_view line) override;
  // Writes out the lines held so far. Safe to call more than once.
  void Flush();

 private:
  int fd_;
  std::string pending_;
};

// Keeps the lines, for tests.
class RecordingProblemReport : public ProblemReport {
 public:
  void Report(std::string_view line) override { lines_.emplace_back(line); }
  const std::vector<std::string>& lines() const { return lines_; }
  // All lines joined with "\n", for substring checks.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_PROBLEM_REPORT_H_
