/*
 * Turns a numeric DOS or run-time error code into its message. The codes come in five ranges with
 * gaps between them, while the texts lie in one table without gaps, so a code is first mapped to a
 * table index and then looked up. Compile-time checks tie the mapping to the table's size. A code
 * in a gap or past the last range gets a fixed fallback text.
 */
#include "errors/error_texts.h"

#include <array>

namespace felm {
namespace {

// DOS code 14 has this same wording in the table, so the text alone does not tell a caller whether
// the code had an entry.
constexpr std::string_view kUnknownError = "Unknown Error";

// Entries 0-39: DOS codes 0-39; 40-80: DOS codes 50-90; 81-87: run-time I/O
// codes 100-106; 88-104: run-time errors 200-216; 105-111: codes 255-261.
constexpr std::array<std::string_view, 112> kErrorMessages = {
    // DOS error codes 0-39.
    "Ok..",
    "Function number invalid",
    "File not found",
    "Path not found",
    "Too many open files (no handles available)",
    "File access denied",
    "Invalid handle",
    "Memory control block destroyed",
    "Insufficient memory",
    "Memory block address invalid",
    "Environment invalid (usually >32K in length)",
    "Format invalid",
    "Access code invalid",
    "Data invalid",
    "Unknown Error",
    "Invalid drive",
    "Attempted to remove current directory",
    "Not same device",
    "No more files",
    "Disk is write-protected",
    "Unknown unit",
    "Drive not ready--close door",
    "Bad disk command",
    "Data error (CRC)",
    "Bad request structure length",
    "Seek error",
    "Unknown media type (non-DOS disk)",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",
    "General failure",
    "Sharing violation",
    "Lock violation",
    "Disk change invalid",
    "FCB unavailable",
    "Sharing buffer overflow",
    "(DOS 4+) code page mismatch",
    "(DOS 4+) cannot complete file operation (out of input)",
    "(DOS 4+) insufficient disk space",
    // DOS network and sharing codes 50-90.
    "Network request not supported",
    "Remote computer not listening",
    "Duplicate name on network",
    "Network name not found",
    "Network busy",
    "Network device no longer exists",
    "Network BIOS command limit exceeded",
    "Network adapter hardware error",
    "Incorrect response from network",
    "Unexpected network error",
    "Incompatible remote adapter",
    "Print queue full",
    "Queue not full",
    "Not enough space to print file",
    "Network name was deleted",
    "Network: Access denied",
    "Network device type incorrect",
    "Network name not found",
    "Network name limit exceeded",
    "Network BIOS session limit exceeded",
    "Temporarily paused",
    "Network request not accepted",
    "Network print/disk redirection paused",
    "network software not installed",
    "unexpected adapter close",
    "(LANtastic) password expired",
    "(LANtastic) login attempt invalid at this time",
    "(LANtastic v3+) disk limit exceeded on network node",
    "(LANtastic v3+) not logged in to network node",
    "Reserved",
    "File exists",
    "Reserved",
    "Cannot make directory",
    "Fail on INT 24h",
    "(DOS 3.3+) too many redirections",
    "(DOS 3.3+) duplicate redirection",
    "(DOS 3.3+) invalid password",
    "(DOS 3.3+) invalid parameter",
    "(DOS 3.3+) network write fault",
    "(DOS 4+) function not supported on network",
    "(DOS 4+) required system component not installed",
    // Run-time I/O errors 100-106.
    "Disk read error",
    "Disk write error (Disk full?)",
    "File not assigned",
    "File not open",
    "File not open for input",
    "File not open for output",
    "Invalid numeric format",
    // Run-time errors 200-216.
    "Division by zero",
    "Range check error",
    "Stack overflow error",
    "Heap overflow error",
    "Invalid pointer operation",
    "Floating point overflow",
    "Floating point underflow",
    "Invalid floating point operation",
    "Overlay manager not installed",
    "Overlay file read error",
    "Object not initialized",
    "Call to abstract method",
    "Stream registration error",
    "Collection index out of range",
    "Collection overflow error",
    "Arithmetic overflow error",
    "General Protection fault",
    // Codes 255-261.
    "Control Break pressed",
    "Invalid DOS version",
    "No mouse detected",
    "Insufficient memory to store free list",
    "Unable to allocate EMS or open swap file",
    "Could not detect VGA",
    "286 or better required",
};

constexpr int kNoEntry = -1;

// The table holds the code ranges one after another, without the gaps.
constexpr int EntryFor(unsigned code) {
  // The parameter is unsigned, so no lower bound is needed: a negative number passed in becomes a
  // huge one and falls through to kNoEntry.
  if (code <= 39) return static_cast<int>(code);
  // Each offset is the number of codes left out so far. Codes 40-49 are missing, which makes 10
  // here; 91-99 add 9 for 19, 107-199 add 93 for 112, and 217-254 add 38 for 150. Code 103 thus
  // gives entry 84, "File not open". A new range in a gap changes the offset of every range after
  // it.
  if (code >= 50 && code <= 90) return static_cast<int>(code - 10);
  if (code >= 100 && code <= 106) return static_cast<int>(code - 19);
  if (code >= 200 && code <= 216) return static_cast<int>(code - 112);
  if (code >= 255 && code <= 261) return static_cast<int>(code - 150);
  return kNoEntry;
}

// The highest code must land on the last entry: 261 - 150 = 111, with 112 entries.
static_assert(EntryFor(261) == kErrorMessages.size() - 1);
// An array given too few texts fills its end with empty ones, so a dropped line or a lost comma,
// which joins two texts into one, shows up here. Two texts in the wrong order do not.
static_assert(!kErrorMessages.back().empty(), "an entry is missing from the table");

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and the caller frees
// nothing.
std::string_view ErrorText(unsigned code) {
  int entry = EntryFor(code);
  // kNoEntry has to be tested before the cast, since -1 as a size_t would index far outside the
  // table.
  return entry == kNoEntry ? kUnknownError : kErrorMessages[static_cast<size_t>(entry)];
}

}  // namespace felm
