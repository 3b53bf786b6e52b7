#ifndef FELM_ARCHIVE_SWAP_RUNNER_H_
#define FELM_ARCHIVE_SWAP_RUNNER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "errors/stops.h"
#include "platform/child_processes.h"
#include "platform/environment.h"
#include "platform/error_output.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "platform/memory_drivers.h"

namespace felm {

// What to run. `command` is the command line as a command interpreter gets
// it. `direct` is the same program with its arguments for a host without a
// command interpreter (COMSPEC not set): no shell ever sees the names.
struct ChildRequest {
  std::string command;
  bool use_interpreter = true;
  ChildCommand direct;
};

// Results of RunChild besides 0 and the DOS error code of a failed start.
constexpr int kRunSwapOutFailed = 1;
constexpr int kRunNoSwapTarget = -5;

// Progress stages: 0 before the swap, 1 for an interactive interpreter
// (with the kilobytes it gets), 2 after the run, 3 last.
using ChildProgress = std::function<void(int stage, uint16_t value)>;

// Runs a child program with the program's working memory (the swap region)
// swapped out to expanded memory, extended memory or a swap file, and read
// back after the child has ended. On the host there is neither expanded nor
// extended memory, so a real run always takes the swap file; tests hand in
// simulated drivers.
class SwapRunner {
 public:
  struct Services {
    FileSystem* files = nullptr;
    IoStatus* io = nullptr;
    Environment* environment = nullptr;
    ChildProcesses* children = nullptr;
    ErrorOutput* messages = nullptr;  // "Swapping out..." and so on
    Stops* stops = nullptr;           // swapped-out memory that cannot be read back
    ExpandedMemory* ems = nullptr;    // none: the host has no such drivers
    ExtendedMemory* xms = nullptr;
    DriveInformation* drives = nullptr;
  };
  struct Settings {
    bool use_ems = true;
    bool use_xms = true;
    bool ems_before_xms = true;
    bool quiet_memory_swap = true;
    bool allow_diskette_swap = false;
  };
  enum class Target { kNone, kExpanded, kExtended, kFile };

  // REQUIRES: `region` outlives the runner.
  SwapRunner(const Services& services, std::span<uint8_t> region);
  ~SwapRunner();  // gives back a target still reserved
  SwapRunner(const SwapRunner&) = delete;
  SwapRunner& operator=(const SwapRunner&) = delete;

  // Returns 0 when the child was started and has ended (its exit code is not
  // looked at), the DOS error code of a start that failed, 1 when the swap
  // out failed and -5 when no swap target could be prepared.
  int RunChild(const ChildRequest& request, const ChildProgress& progress,
               const std::string& swap_file_name);

  // Chooses and reserves a target; false when none is ready. A swap file
  // named without a directory that cannot be created in the current
  // directory is made in TemporaryDirectory() instead, under a name of its
  // own (the process id put before the extension), with the free space of
  // that directory's file system.
  bool PrepareSwap(const std::string& swap_file_name);
  void ReleaseSwap();
  // The host program, arguments and directory RunChild starts for `request`.
  ChildCommand HostCommand(const ChildRequest& request) const;

  // Where the swap file goes when the current directory is not writable:
  // TMPDIR, else /tmp.
  std::string TemporaryDirectory() const;
  // The swap file of the last run that used one.
  const std::string& swap_file_name() const { return swap_file_name_; }

  Settings& settings() { return settings_; }
  Target target() const { return target_; }
  bool messages_on() const { return messages_on_; }
  // How the last child ended: kNotStarted with the DOS code of a start that
  // failed, or with 0 when no start was tried (no target, swap out failed).
  const ChildEnd& last_end() const { return last_end_; }

 private:
  bool PrepareMemory();
  bool PrepareSwapFile(const std::string& name);
  bool PrepareTemporarySwapFile(const std::string& name);
  bool XmsLargeEnough();
  int SwapAndExec(const ChildCommand& command);
  bool SwapOut();
  int SwapIn();
  void StartChild(const ChildCommand& command, int* result);
  void Message(std::string_view bytes);

  Services services_;
  std::unique_ptr<NoMemoryDrivers> no_drivers_;
  std::span<uint8_t> region_;
  Settings settings_;
  Target target_ = Target::kNone;
  uint16_t ems_handle_ = 0;
  uint16_t xms_handle_ = 0;
  std::string swap_file_name_;
  std::unique_ptr<FileHandle> swap_file_;
  uint32_t region_crc_ = 0;
  bool messages_on_ = true;
  ChildEnd last_end_;
};

}  // namespace felm

#endif  // FELM_ARCHIVE_SWAP_RUNNER_H_
