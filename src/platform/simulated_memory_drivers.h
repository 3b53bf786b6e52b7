/*
 * Tests set the public fields to choose what a driver answers, run the code under test, then read
 * the counters and recorded lengths. Pages and blocks are backed by ordinary vectors, so data
 * written through a driver can be read back. Each memory driver holds one allocation at a time
 * under a fixed handle, and the handles passed in are ignored.
 */
#ifndef FELM_PLATFORM_SIMULATED_MEMORY_DRIVERS_H_
#define FELM_PLATFORM_SIMULATED_MEMORY_DRIVERS_H_

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/memory_drivers.h"

// Memory drivers for tests, answering as DOS drivers do: expanded memory as
// 16 KB pages seen through one frame page, extended memory as blocks of
// kilobytes, drives by their parameters.
namespace felm {

class SimulatedExpandedMemory : public ExpandedMemory {
 public:
  bool present = true;
  bool has_frame = true;
  uint32_t free_pages = 64;
  int fail_map_after = -1;  // maps that succeed before one fails; -1 never

  bool DriverPresent() override { return present; }
  bool PageFrame(uint16_t* segment) override {
    *segment = 0xE000;
    // The segment is filled in even when the answer is that there is no frame.
    return has_frame;
  }
  bool AllocatePages(uint32_t pages, uint16_t* handle) override {
    // `free_pages` is a fixed limit that allocation does not reduce: with 64, a request for 64
    // passes and one for 65 fails.
    if (pages > free_pages) return false;
    pages_.assign(pages, std::vector<uint8_t>(kPage, 0));
    allocated_pages = pages;
    *handle = 7;
    return true;
  }
  bool SaveContext(uint16_t) override { return true; }
  bool RestoreContext(uint16_t) override { return true; }
  bool MapPage(uint16_t, uint32_t logical_page) override {
    // With `fail_map_after` at 2, two maps succeed and count it down to 0; the third and all later
    // ones fail. A failed map leaves the earlier page in the frame.
    if (fail_map_after == 0 || logical_page >= pages_.size()) return false;
    if (fail_map_after > 0) --fail_map_after;
    mapped_ = logical_page;
    return true;
  }
  std::span<uint8_t> FramePage() override {
    if (pages_.empty()) return {};
    // The span views the mapped page itself, so writes stay in that page after another is mapped.
    // Freeing or allocating pages invalidates it.
    return pages_[mapped_];
  }
  bool FreePages(uint16_t) override {
    pages_.clear();
    ++frees;
    return true;
  }

  uint32_t allocated_pages = 0;
  int frees = 0;

 private:
  static constexpr size_t kPage = 16 * 1024;
  std::vector<std::vector<uint8_t>> pages_;
  uint32_t mapped_ = 0;
};

class SimulatedExtendedMemory : public ExtendedMemory {
 public:
  bool present = true;
  uint32_t largest_free_kb = 1024;
  bool confirm_free = true;

  bool DriverPresent() override { return present; }
  bool LargestFreeBlock(uint32_t* kilobytes) override {
    *kilobytes = largest_free_kb;
    return present;
  }
  bool AllocateBlock(uint32_t kilobytes, uint16_t* handle) override {
    if (kilobytes > largest_free_kb) return false;
    block_.assign(kilobytes * 1024, 0);
    allocated_kb = kilobytes;
    *handle = 3;
    return true;
  }
  void MoveToBlock(uint16_t, uint32_t offset, std::span<const uint8_t> data,
                   uint32_t length) override {
    // The length is recorded as requested, while the copy stops at the end of `data`: 5 bytes
    // moved with a length of 6 record 6 and copy 5. The caller keeps the offset and the copied
    // bytes inside the block.
    move_lengths.push_back(length);
    std::memcpy(block_.data() + offset, data.data(), std::min<size_t>(data.size(), length));
  }
  void MoveFromBlock(uint16_t, uint32_t offset, std::span<uint8_t> data,
                     uint32_t length) override {
    move_lengths.push_back(length);
    std::memcpy(data.data(), block_.data() + offset, std::min<size_t>(data.size(), length));
  }
  bool FreeBlock(uint16_t) override {
    ++frees;
    // The release is counted even when the test has the driver refuse to confirm it.
    return confirm_free;
  }

  uint32_t allocated_kb = 0;
  std::vector<uint32_t> move_lengths;
  int frees = 0;

 private:
  std::vector<uint8_t> block_;
};

class SimulatedDrives : public DriveInformation {
 public:
  char current = 'C';
  std::map<char, DriveParameters> drives;

  char CurrentDriveLetter() override { return current; }
  bool Query(char letter, DriveParameters* parameters) override {
    auto it = drives.find(letter);
    // An unlisted drive leaves `*parameters` untouched.
    if (it == drives.end()) return false;
    *parameters = it->second;
    return true;
  }
};

}  // namespace felm

#endif  // FELM_PLATFORM_SIMULATED_MEMORY_DRIVERS_H_
