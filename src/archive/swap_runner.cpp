#include "archive/swap_runner.h"

#include "archive/diskette.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr uint32_t kEmsPageSize = 16 * 1024;

uint32_t Kilobytes(uint64_t bytes) { return static_cast<uint32_t>((bytes + 1023) / 1024); }

// The words of a command tail, split at spaces.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// What an interactive interpreter would get, in kilobytes.
uint16_t InterpreterKilobytes(size_t region_bytes) {
  int64_t paragraphs = static_cast<int64_t>(region_bytes / 16) - 1 - 240;
  return paragraphs <= 0 ? 0 : static_cast<uint16_t>(paragraphs / 64);
}

}  // namespace

SwapRunner::SwapRunner(const Services& services, std::span<uint8_t> region)
    : services_(services), region_(region) {
  if (!services_.ems || !services_.xms || !services_.drives) {
    no_drivers_ = std::make_unique<NoMemoryDrivers>();
    if (!services_.ems) services_.ems = no_drivers_.get();
    if (!services_.xms) services_.xms = no_drivers_.get();
    if (!services_.drives) services_.drives = no_drivers_.get();
  }
}

SwapRunner::~SwapRunner() { ReleaseSwap(); }

int SwapRunner::RunChild(const ChildRequest& request, const ChildProgress& progress,
                         const std::string& swap_file_name) {
  last_end_ = ChildEnd{ChildEnd::Kind::kNotStarted, 0};
  if (!PrepareSwap(swap_file_name)) return kRunNoSwapTarget;
  const bool interactive = request.command.empty();
  ChildRequest effective = request;
  if (interactive) effective.use_interpreter = true;
  if (progress) {
    progress(0, 0);
    if (interactive) progress(1, InterpreterKilobytes(region_.size()));
  }
  int result = SwapAndExec(HostCommand(effective));
  if (progress) {
    if (!interactive || result != 0) progress(2, 0);
    progress(3, 0);
  }
  ReleaseSwap();
  return result;
}

// With COMSPEC set, its program gets "/C" and the command line as one
// argument, so that a DOS command interpreter can be plugged in. Without
// it no shell is used at all.
ChildCommand SwapRunner::HostCommand(const ChildRequest& request) const {
  ChildCommand command;
  command.working_directory = services_.environment->CurrentDirectory();
  if (!request.use_interpreter) {
    size_t space = request.command.find(' ');
    command.program = services_.files->HostPath(request.command.substr(0, space));
    if (space != std::string::npos) command.arguments = Words(request.command.substr(space));
    return command;
  }
  std::optional<std::string> comspec = services_.environment->Get("COMSPEC");
  if (!comspec || comspec->empty()) return request.direct;
  command.program = services_.files->HostPath(*comspec);
  if (!request.command.empty()) command.arguments = {"/C", request.command};
  return command;
}

bool SwapRunner::PrepareSwap(const std::string& swap_file_name) {
  if (target_ != Target::kNone || region_.empty()) return false;
  if (PrepareMemory()) {
    if (settings_.quiet_memory_swap) messages_on_ = false;
    return true;
  }
  return PrepareSwapFile(swap_file_name);
}

bool SwapRunner::XmsLargeEnough() {
  uint32_t largest = 0;
  return services_.xms->DriverPresent() && services_.xms->LargestFreeBlock(&largest) &&
         largest >= Kilobytes(region_.size());
}

bool SwapRunner::PrepareMemory() {
  const uint64_t size = region_.size();
  ExpandedMemory& ems = *services_.ems;
  if (settings_.use_ems && ems.DriverPresent() &&
      !(!settings_.ems_before_xms && XmsLargeEnough())) {
    uint16_t frame = 0;
    const uint32_t pages = static_cast<uint32_t>((size + kEmsPageSize - 1) / kEmsPageSize);
    if (ems.PageFrame(&frame) && ems.AllocatePages(pages, &ems_handle_)) {
      target_ = Target::kExpanded;
      return true;
    }
  }
  ExtendedMemory& xms = *services_.xms;
  if (settings_.use_xms && xms.DriverPresent() &&
      xms.AllocateBlock(Kilobytes(size), &xms_handle_)) {
    target_ = Target::kExtended;
    return true;
  }
  return false;
}

bool SwapRunner::PrepareSwapFile(const std::string& swap_file_name) {
  const std::string name = Cut(swap_file_name, kPathCapacity);
  if (name.empty()) return false;
  char letter = services_.drives->CurrentDriveLetter();
  int drive = 0;
  if (name.find(':') == 1) {
    letter = UpperCase(name.substr(0, 1))[0];
    drive = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : -1;
  }
  if (!settings_.allow_diskette_swap && IsDisketteDrive(*services_.drives, letter)) return false;
  // An invalid drive has no room at all.
  const int64_t free_bytes = drive < 0 ? -1 : services_.files->DiskFreeBytes(drive);
  if (free_bytes <= static_cast<int64_t>(region_.size())) return false;
  // A file left by an earlier run goes first; the new one is ours alone.
  services_.files->Delete(name);
  if (services_.files->Open(name, OpenMode::kCreatePrivate, &swap_file_) == 0) {
    swap_file_name_ = name;
    target_ = Target::kFile;
    return true;
  }
  // Under cron the current directory is often not writable. A name with a
  // drive or a directory is meant there and nowhere else.
  if (name.find_first_of(":\\/") != std::string::npos) return false;
  return PrepareTemporarySwapFile(name);
}

std::string SwapRunner::TemporaryDirectory() const {
  std::string directory = services_.environment->Get("TMPDIR").value_or("");
  return directory.empty() ? "/tmp" : directory;
}

// The temporary directory is shared with every other user of the host: the
// name is this run's own (the process id), nothing standing there is
// deleted, and a name that exists in any form, a link included, is not
// used.
bool SwapRunner::PrepareTemporarySwapFile(const std::string& name) {
  const size_t dot = name.rfind('.');
  const std::string own_name = dot == std::string::npos
                                   ? name + "-" + std::to_string(services_.environment->ProcessId())
                                   : name.substr(0, dot) + "-" +
                                         std::to_string(services_.environment->ProcessId()) +
                                         name.substr(dot);
  const std::string path = JoinPath(TemporaryDirectory(), own_name);
  if (services_.files->FreeBytesAt(TemporaryDirectory()) <= static_cast<int64_t>(region_.size()))
    return false;
  if (services_.files->Open(path, OpenMode::kCreatePrivate, &swap_file_) != 0) return false;
  swap_file_name_ = path;
  target_ = Target::kFile;
  return true;
}

void SwapRunner::ReleaseSwap() {
  switch (target_) {
    case Target::kNone:
      return;
    case Target::kExpanded:
      services_.ems->FreePages(ems_handle_);
      break;
    case Target::kExtended:
      // Still ours until the driver says it has the block back.
      if (!services_.xms->FreeBlock(xms_handle_)) return;
      break;
    case Target::kFile:
      swap_file_->Close();
      swap_file_.reset();
      services_.files->Delete(swap_file_name_);
      break;
  }
  target_ = Target::kNone;
}

}  // namespace felm
