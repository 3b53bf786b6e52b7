#ifndef FELM_TESTING_TEST_HOST_H_
#define FELM_TESTING_TEST_HOST_H_

#include <string>

#include "platform/error_output.h"
#include "platform/fake_clock.h"
#include "platform/fake_environment.h"
#include "platform/fault_injection_file_system.h"
#include "platform/host.h"
#include "platform/posix_file_system.h"
#include "platform/problem_report.h"
#include "platform/recording_child_processes.h"
#include "platform/terminator.h"
#include "platform/virtual_screen.h"

namespace felm::testing {

// What TestTerminator throws, so that a test can see a stop in process.
struct ProgramExit {
  int code;
};

class TestTerminator : public Terminator {
 public:
  [[noreturn]] void Exit(int exit_code) override { throw ProgramExit{exit_code}; }
};

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Absolute, without a trailing "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The host of one test: real files in a temporary directory behind fault
// injection, a fake environment (current directory the temporary
// directory, program path <temp>/bin/felm), a fake clock, a virtual screen
// and a terminator that throws ProgramExit.
class TestHost {
 public:
  static inline const ThreadBudget kTestThreads{8};

  TestHost();

  Host host();
  FakeEnvironment& environment() { return environment_; }
  FaultInjectionFileSystem& files() { return faults_; }
  PosixFileSystem& posix_files() { return posix_; }
  FakeClock& clock() { return clock_; }
  VirtualScreen& screen() { return screen_; }
  TestTerminator& terminator() { return terminator_; }
  RecordingProblemReport& problems() { return problems_; }
  RecordingChildProcesses& children() { return children_; }
  RecordingErrorOutput& standard_error() { return standard_error_; }

  // The host path of `relative` inside the temporary directory.
  std::string Path(const std::string& relative) const;
  // Writes the bytes to the file, creating its parent directories.
  void WriteFile(const std::string& relative, const std::string& bytes);
  // The file's bytes; empty when it cannot be read.
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Creates the directory and its parents.
  void MakeDir(const std::string& relative);
  void SetEnv(const std::string& name, const std::string& value) { environment_.Set(name, value); }

 private:
  TempDir dir_;
  FakeEnvironment environment_;
  // A budget of eight, whatever the machine: the tests run the same
  // threads everywhere.
  PosixFileSystem posix_{&environment_, kTestThreads};
  FaultInjectionFileSystem faults_{&posix_};
  FakeClock clock_;
  VirtualScreen screen_;
  TestTerminator terminator_;
  RecordingProblemReport problems_;
  RecordingChildProcesses children_;
  RecordingErrorOutput standard_error_;
};

}  // namespace felm::testing

#endif  // FELM_TESTING_TEST_HOST_H_
