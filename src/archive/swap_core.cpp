// The swap itself: the region goes out to the reserved target, the child
// runs, the region comes back.
#include <algorithm>
#include <cstring>

#include "archive/swap_runner.h"
#include "platform/dos_errors.h"
#include "support/crc32.h"

namespace felm {
namespace {

constexpr size_t kEmsPageSize = 16 * 1024;
constexpr size_t kFilePieceSize = 32 * 1024;

const std::string kSwappingOut = "Swapping out...";
const std::string kSwappedOut = "\r" + std::string(15, ' ') + "\r";
const std::string kSwappingIn = "\r\nSwapping in...";
const std::string kSwappedIn = "\r" + std::string(14, ' ') + "\r";

// Extended memory moves whole words.
uint32_t EvenLength(size_t length) { return static_cast<uint32_t>(length + (length & 1)); }

uint32_t Crc(std::span<const uint8_t> bytes) {
  return UpdateCrc32(0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

}  // namespace

void SwapRunner::Message(std::string_view bytes) {
  if (messages_on_ && services_.messages) services_.messages->Write(bytes);
}

// Ctrl-\ belongs to the child from before the swap out until the region is
// back; a stop signal in that time is passed on to the child and acted on
// by the caller once the child has ended.
int SwapRunner::SwapAndExec(const ChildCommand& command) {
  int result = kRunSwapOutFailed;
  services_.children->IgnoreInterrupts();
  Message(kSwappingOut);
  region_crc_ = Crc(region_);
  if (SwapOut()) {
    Message(kSwappedOut);
    StartChild(command, &result);
    Message(kSwappingIn);
    if (int code = SwapIn()) {
      // The program's own memory is gone; nothing can go on from here.
      services_.children->RestoreInterrupts();
      services_.io->Fail(code);
      services_.stops->IoFailure(*services_.io, swap_file_name_);
    }
  }
  Message(kSwappedIn);
  services_.children->RestoreInterrupts();
  return result;
}

void SwapRunner::StartChild(const ChildCommand& command, int* result) {
  int id = -1;
  int code = services_.children->Spawn(command, &id);
  if (code != 0) {
    last_end_ = ChildEnd{ChildEnd::Kind::kNotStarted, code};
    *result = code;
    return;
  }
  last_end_ = services_.children->Wait(id);
  *result = 0;
}

bool SwapRunner::SwapOut() {
  switch (target_) {
    case Target::kExpanded: {
      ExpandedMemory& ems = *services_.ems;
      ems.SaveContext(ems_handle_);
      for (size_t offset = 0, page = 0; offset < region_.size(); offset += kEmsPageSize, ++page) {
        if (!ems.MapPage(ems_handle_, static_cast<uint32_t>(page))) return false;
        std::span<uint8_t> frame = ems.FramePage();
        size_t piece = std::min({kEmsPageSize, region_.size() - offset, frame.size()});
        std::memcpy(frame.data(), region_.data() + offset, piece);
      }
      ems.RestoreContext(ems_handle_);
      return true;
    }
    case Target::kExtended:
      services_.xms->MoveToBlock(xms_handle_, 0, region_, EvenLength(region_.size()));
      return true;
    case Target::kFile:
      if (swap_file_->Seek(0) != 0) return false;
      for (size_t offset = 0; offset < region_.size(); offset += kFilePieceSize) {
        size_t piece = std::min(kFilePieceSize, region_.size() - offset);
        if (swap_file_->Write(region_.data() + offset, piece) != 0) return false;
      }
      return true;
    case Target::kNone:
      break;
  }
  return false;
}

// Returns 0, or the code of the failure that lost the region. A region that
// comes back changed (a child that wrote into the swap file) counts as lost.
int SwapRunner::SwapIn() {
  switch (target_) {
    case Target::kExpanded: {
      ExpandedMemory& ems = *services_.ems;
      ems.SaveContext(ems_handle_);
      for (size_t offset = 0, page = 0; offset < region_.size(); offset += kEmsPageSize, ++page) {
        if (!ems.MapPage(ems_handle_, static_cast<uint32_t>(page))) return dos::kDiskReadError;
        std::span<uint8_t> frame = ems.FramePage();
        size_t piece = std::min({kEmsPageSize, region_.size() - offset, frame.size()});
        std::memcpy(region_.data() + offset, frame.data(), piece);
      }
      ems.RestoreContext(ems_handle_);
      break;
    }
    case Target::kExtended:
      services_.xms->MoveFromBlock(xms_handle_, 0, region_, EvenLength(region_.size()));
      break;
    case Target::kFile: {
      if (int code = swap_file_->Seek(0)) return code;
      for (size_t offset = 0; offset < region_.size(); offset += kFilePieceSize) {
        size_t piece = std::min(kFilePieceSize, region_.size() - offset);
        size_t got = 0;
        if (int code = swap_file_->Read(region_.data() + offset, piece, &got)) return code;
        if (got != piece) return dos::kDiskReadError;
      }
      break;
    }
    case Target::kNone:
      return dos::kDiskReadError;
  }
  return Crc(region_) == region_crc_ ? 0 : dos::kDiskReadError;
}

}  // namespace felm
