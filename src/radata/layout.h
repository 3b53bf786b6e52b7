#ifndef FELM_RADATA_LAYOUT_H_
#define FELM_RADATA_LAYOUT_H_

#include <cstddef>
#include <cstdint>

// Offsets and sizes of the board's records. All numbers are little-endian;
// texts are length-prefixed strings stored in a fixed number of bytes.
namespace felm::layout {

// CONFIG.RA: the first record.
namespace config_ra {
constexpr size_t kRecordSize = 6331;
constexpr size_t kVersion = 0;  // u16
constexpr size_t kSystemDirectory = 1056;
constexpr size_t kSystemName = 1258;
constexpr size_t kSysopName = 1374;
constexpr size_t kSystemLogPath = 1410;
constexpr size_t kLocation = 2503;
constexpr size_t kFileBasePath = 3089;  // 61 bytes: at most 60 characters
constexpr size_t kFileBasePathCapacity = 60;
// Writers cut the other texts so that they never run into the next field the
// program reads; readers take a text as long as its length byte says.
constexpr size_t kSystemDirectoryRoom = 201;
constexpr size_t kSystemNameRoom = 115;
constexpr size_t kSysopNameRoom = 35;
constexpr size_t kSystemLogPathRoom = 255;
constexpr size_t kLocationRoom = 255;
}  // namespace config_ra

// FILES.RA: one record per area, no header.
namespace files_ra {
constexpr size_t kRecordSize = 168;
constexpr size_t kName = 4;  // 41 bytes, at most 40
constexpr size_t kNameCapacity = 40;
constexpr size_t kAttribute = 45;
constexpr size_t kPath = 46;  // 41 bytes, at most 40
constexpr size_t kPathCapacity = 40;
constexpr size_t kGroup = 111;      // u16
constexpr size_t kSecurity = 138;   // u16
constexpr size_t kAltGroup1 = 148;  // u16, then 150 and 152
constexpr size_t kAltGroupCount = 3;
}  // namespace files_ra

// FDB<n>.HDR: one record per file.
namespace fdb_header {
constexpr size_t kRecordSize = 194;
constexpr size_t kFileName = 0;  // 13 bytes, at most 12
constexpr size_t kFileNameCapacity = 12;
constexpr size_t kSize = 13;             // i32
constexpr size_t kUploadDate = 57;       // DOS date-time
constexpr size_t kFileDate = 61;         // DOS date-time
constexpr size_t kTimesDownloaded = 69;  // u16
constexpr size_t kAttribute = 71;
constexpr size_t kKeywords = 88;  // five slots of 16 bytes, at most 15 characters
constexpr size_t kKeywordSlot = 16;
constexpr size_t kKeywordCapacity = 15;
constexpr size_t kKeywordCount = 5;
constexpr size_t kDescriptionPointer = 170;  // i32

constexpr uint8_t kDeleted = 0x01;
constexpr uint8_t kUnlisted = 0x02;
constexpr uint8_t kNotAvailable = 0x08;
constexpr uint8_t kLocked = 0x10;
constexpr uint8_t kOffline = 0x20;
}  // namespace fdb_header

// FDB<n>.IDX: one record per header record, same order.
namespace fdb_index {
constexpr size_t kRecordSize = 41;
constexpr size_t kFileName = 0;             // 13 bytes
constexpr size_t kUploadDate = 13;          // DOS date-time
constexpr size_t kKeywordHashes = 17;       // five u32
constexpr size_t kDescriptionPointer = 37;  // i32
}  // namespace fdb_index

}  // namespace felm::layout

#endif  // FELM_RADATA_LAYOUT_H_
