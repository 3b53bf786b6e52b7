#ifndef FELM_PLATFORM_RECORDING_CHILD_PROCESSES_H_
#define FELM_PLATFORM_RECORDING_CHILD_PROCESSES_H_

#include <functional>
#include <vector>

#include "platform/child_processes.h"

namespace felm {

// Children for tests: nothing is started. Every command is recorded, with
// whether the interrupts were ignored when it was started; `on_run` plays
// the child (it may create or remove files) and the chosen start code and
// end are answered.
class RecordingChildProcesses : public ChildProcesses {
 public:
  struct Started {
    ChildCommand command;
    bool interrupts_ignored = false;
  };

  int Spawn(const ChildCommand& command, int* id) override {
    started_.push_back({command, interrupts_ignored_});
    *id = static_cast<int>(started_.size());
    if (start_code_ != 0) return start_code_;
    if (on_run_) on_run_(command);
    return 0;
  }
  ChildEnd Wait(int /*id*/) override { return end_; }
  void IgnoreInterrupts() override { interrupts_ignored_ = true; }
  void RestoreInterrupts() override { interrupts_ignored_ = false; }

  // The DOS code the next starts fail with; 0 lets them start.
  void set_start_code(int code) { start_code_ = code; }
  void set_end(ChildEnd end) { end_ = end; }
  void set_on_run(std::function<void(const ChildCommand&)> on_run) { on_run_ = std::move(on_run); }

  const std::vector<Started>& started() const { return started_; }
  bool interrupts_ignored() const { return interrupts_ignored_; }

 private:
  std::vector<Started> started_;
  int start_code_ = 0;
  ChildEnd end_{ChildEnd::Kind::kExited, 0};
  std::function<void(const ChildCommand&)> on_run_;
  bool interrupts_ignored_ = false;
};

}  // namespace felm

#endif  // FELM_PLATFORM_RECORDING_CHILD_PROCESSES_H_
