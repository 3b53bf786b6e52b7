/*
 * Turns fixed-size FILES.RA records into FileAreaRecord values and back, and walks the file from
 * its first record. ForEachFileArea opens the file and draws records through ReadFileArea, which
 * passes whole blocks to DecodeFileArea. Area numbers are counted from the position and not read
 * from the record, so skipping a record would renumber those after it.
 */
#include "radata/files_ra.h"

#include <algorithm>

#include "radata/coding.h"

namespace felm {
namespace {
namespace fra = layout::files_ra;
}  // namespace

// Zero gets no special treatment: g = 0 matches an area with any of its four group fields at 0.
bool FileAreaRecord::BelongsToGroup(uint16_t g) const {
  if (group == g) return true;
  for (uint16_t alt : alt_groups) {
    if (alt == g) return true;
  }
  return false;
}

FileAreaRecord DecodeFileArea(const uint8_t* record) {
  FileAreaRecord area;
  area.name = DecodePString(record, fra::kRecordSize, fra::kName, fra::kNameCapacity);
  area.attribute = record[fra::kAttribute];
  // Without a zero byte in the path, find gives npos, the largest size_t, and the min below keeps
  // the whole text.
  area.path = DecodePString(record, fra::kRecordSize, fra::kPath, fra::kPathCapacity);
  // A path ends at a zero byte, as every host name does.
  area.path.resize(std::min(area.path.size(), area.path.find('\0')));
  area.group = DecodeU16(record + fra::kGroup);
  area.security = DecodeU16(record + fra::kSecurity);
  for (size_t i = 0; i < fra::kAltGroupCount; ++i) {
    area.alt_groups[i] = DecodeU16(record + fra::kAltGroup1 + 2 * i);
  }
  return area;
}

// Bytes between the known fields are left as the caller's buffer has them.
void EncodeFileArea(const FileAreaRecord& area, uint8_t* record) {
  EncodePString(record, fra::kName, fra::kNameCapacity, area.name);
  record[fra::kAttribute] = area.attribute;
  EncodePString(record, fra::kPath, fra::kPathCapacity, area.path);
  EncodeU16(record + fra::kGroup, area.group);
  EncodeU16(record + fra::kSecurity, area.security);
  for (size_t i = 0; i < fra::kAltGroupCount; ++i) {
    EncodeU16(record + fra::kAltGroup1 + 2 * i, area.alt_groups[i]);
  }
}

bool ReadFileArea(DosFile& file, FileAreaRecord* area) {
  uint8_t record[fra::kRecordSize];
  // A record cut off by the end of the file is dropped quietly: the board
  // never writes one, and it names no area worth listing.
  if (file.ReadBlock(record, sizeof record) != sizeof record) return false;
  *area = DecodeFileArea(record);
  return true;
}

std::string FilesRaPath(const std::string& board_directory) { return board_directory + "FILES.RA"; }

void ForEachFileArea(FileSystem& files, IoStatus& io, const std::string& board_directory,
                     const std::function<bool(uint32_t, const FileAreaRecord&)>& visit) {
  DosFile file(&files, &io);
  file.Assign(FilesRaPath(board_directory));
  file.Reset();
  // One record is reused for all areas, so visit must copy what it keeps past its return.
  FileAreaRecord area;
  for (uint32_t number = 1; file.is_open() && ReadFileArea(file, &area); ++number) {
    if (!visit(number, area)) break;
  }
  if (file.is_open()) file.Close();
  // Taken after Close, so that a failed close leaves no code pending either.
  io.Take();
}

}  // namespace felm
