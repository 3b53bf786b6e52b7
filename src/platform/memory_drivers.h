#ifndef FELM_PLATFORM_MEMORY_DRIVERS_H_
#define FELM_PLATFORM_MEMORY_DRIVERS_H_

#include <cstdint>
#include <span>

// The DOS memory services the child runner can swap the program into:
// expanded memory (EMS, interrupt 67h) and extended memory (XMS), and the
// drive parameters that tell a diskette from a hard disk. A POSIX host has
// none of them (NoMemoryDrivers); tests simulate them. Every call answers
// whether the driver accepted it.
namespace felm {

class ExpandedMemory {
 public:
  virtual ~ExpandedMemory() = default;
  // The device EMMXXXX0 opens, is a local character device, ready for output.
  virtual bool DriverPresent() = 0;
  virtual bool PageFrame(uint16_t* segment) = 0;
  virtual bool AllocatePages(uint32_t pages, uint16_t* handle) = 0;
  virtual bool SaveContext(uint16_t handle) = 0;
  virtual bool RestoreContext(uint16_t handle) = 0;
  // Maps a logical page of the handle into physical page 0 of the frame.
  virtual bool MapPage(uint16_t handle, uint32_t logical_page) = 0;
  // The 16 KB of physical page 0.
  virtual std::span<uint8_t> FramePage() = 0;
  virtual bool FreePages(uint16_t handle) = 0;
};

class ExtendedMemory {
 public:
  virtual ~ExtendedMemory() = default;
  // Found once at program start (multiplex functions 4300h and 4310h).
  virtual bool DriverPresent() = 0;
  virtual bool LargestFreeBlock(uint32_t* kilobytes) = 0;
  virtual bool AllocateBlock(uint32_t kilobytes, uint16_t* handle) = 0;
  // One move of `length` bytes (always even) between conventional memory
  // and the block at `offset`. The result of a move is not examined.
  virtual void MoveToBlock(uint16_t handle, uint32_t offset, std::span<const uint8_t> data,
                           uint32_t length) = 0;
  virtual void MoveFromBlock(uint16_t handle, uint32_t offset, std::span<uint8_t> data,
                             uint32_t length) = 0;
  virtual bool FreeBlock(uint16_t handle) = 0;
};

// What DOS tells about a drive: its allocation information and its drive
// parameter block.
struct DriveParameters {
  uint8_t media = 0;          // media descriptor byte
  char block_letter = 0;      // the drive the parameter block belongs to
  uint8_t fats = 0;           // number of FATs
  uint16_t sectors_per_fat = 0;
  uint16_t highest_cluster = 0;
};

class DriveInformation {
 public:
  virtual ~DriveInformation() = default;
  // The current drive's letter; 0 when it has none.
  virtual char CurrentDriveLetter() = 0;
  // False for a letter that is not a valid drive.
  virtual bool Query(char letter, DriveParameters* parameters) = 0;
};

// The host: no expanded or extended memory, and no drive that DOS would
// describe (so none is a diskette).
class NoMemoryDrivers : public ExpandedMemory, public ExtendedMemory, public DriveInformation {
 public:
  bool DriverPresent() override { return false; }
  bool PageFrame(uint16_t*) override { return false; }
  bool AllocatePages(uint32_t, uint16_t*) override { return false; }
  bool SaveContext(uint16_t) override { return false; }
  bool RestoreContext(uint16_t) override { return false; }
  bool MapPage(uint16_t, uint32_t) override { return false; }
  std::span<uint8_t> FramePage() override { return {}; }
  bool FreePages(uint16_t) override { return false; }
  bool LargestFreeBlock(uint32_t*) override { return false; }
  bool AllocateBlock(uint32_t, uint16_t*) override { return false; }
  void MoveToBlock(uint16_t, uint32_t, std::span<const uint8_t>, uint32_t) override {}
  void MoveFromBlock(uint16_t, uint32_t, std::span<uint8_t>, uint32_t) override {}
  bool FreeBlock(uint16_t) override { return false; }
  char CurrentDriveLetter() override { return 0; }
  bool Query(char, DriveParameters*) override { return false; }
};

}  // namespace felm

#endif  // FELM_PLATFORM_MEMORY_DRIVERS_H_
