/*
 * Builds the paths of an area's files, and reads and writes fields in place in the raw bytes of
 * header and index records. The accessors decode at fixed layout offsets on every call, so the
 * bytes are a record's only state. MakeIndexRecord derives an index record from a header; its
 * keyword hashes have to agree with KeywordHash, which runs the same CRC over a decoded keyword.
 */
#include "radata/fdb.h"

#include <algorithm>

#include "radata/coding.h"
#include "support/crc32.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;
namespace idx = layout::fdb_index;

constexpr size_t kMaxPath = 79;

// `kind` is both subdirectory and extension: directory `C:\FB\`, kind HDR and area 7 give
// `C:\FB\HDR\FDB7.HDR`.
std::string FdbPath(const std::string& directory, const char* kind, uint32_t area) {
  std::string path = directory + kind + "\\FDB" + std::to_string(area) + "." + kind;
  if (path.size() > kMaxPath) path.resize(kMaxPath);
  return path;
}

bool ValidKeyword(int k) { return k >= 1 && k <= static_cast<int>(hdr::kKeywordCount); }

// Keywords count from 1: k = 1 lies at kKeywords itself, k = 3 two slots further. `k` must already
// be known to be valid.
size_t KeywordOffset(int k) { return hdr::kKeywords + hdr::kKeywordSlot * (k - 1); }

// The length DecodePString gives the string at `offset` of a header record.
size_t PStringLength(const uint8_t* record, size_t offset, size_t capacity) {
  // The smallest of the three wins: a length byte of 200 with a capacity of 12 gives 12, or less
  // where the record ends sooner. `offset` must lie inside the record, since the unsigned
  // subtraction would wrap otherwise.
  return std::min<size_t>({record[offset], capacity, hdr::kRecordSize - offset - 1});
}

}  // namespace

std::string FdbHeaderPath(const std::string& file_base_directory, uint32_t area) {
  return FdbPath(file_base_directory, "HDR", area);
}
std::string FdbIndexPath(const std::string& file_base_directory, uint32_t area) {
  return FdbPath(file_base_directory, "IDX", area);
}
std::string FdbTextPath(const std::string& file_base_directory, uint32_t area) {
  return FdbPath(file_base_directory, "TXT", area);
}

std::string FdbHeader::file_name() const {
  return DecodePString(bytes.data(), bytes.size(), hdr::kFileName, hdr::kFileNameCapacity);
}
int32_t FdbHeader::size() const { return DecodeI32(bytes.data() + hdr::kSize); }
int32_t FdbHeader::upload_date() const { return DecodeI32(bytes.data() + hdr::kUploadDate); }
int32_t FdbHeader::file_date() const { return DecodeI32(bytes.data() + hdr::kFileDate); }
uint16_t FdbHeader::times_downloaded() const {
  return DecodeU16(bytes.data() + hdr::kTimesDownloaded);
}
uint8_t FdbHeader::attribute() const { return bytes[hdr::kAttribute]; }
std::string FdbHeader::keyword(int k) const {
  // A `k` outside 1 to kKeywordCount reads as an empty keyword, and set_keyword ignores it, so
  // neither reaches bytes beside the slots.
  if (!ValidKeyword(k)) return {};
  return DecodePString(bytes.data(), bytes.size(), KeywordOffset(k), hdr::kKeywordCapacity);
}
int32_t FdbHeader::description_pointer() const {
  return DecodeI32(bytes.data() + hdr::kDescriptionPointer);
}

void FdbHeader::set_file_name(const std::string& name) {
  EncodePString(bytes.data(), hdr::kFileName, hdr::kFileNameCapacity, name);
}
void FdbHeader::set_size(int32_t size) { EncodeI32(bytes.data() + hdr::kSize, size); }
void FdbHeader::set_upload_date(int32_t value) {
  EncodeI32(bytes.data() + hdr::kUploadDate, value);
}
void FdbHeader::set_file_date(int32_t value) { EncodeI32(bytes.data() + hdr::kFileDate, value); }
void FdbHeader::set_times_downloaded(uint16_t count) {
  EncodeU16(bytes.data() + hdr::kTimesDownloaded, count);
}
void FdbHeader::set_attribute(uint8_t attribute) { bytes[hdr::kAttribute] = attribute; }
void FdbHeader::set_keyword(int k, const std::string& keyword) {
  if (!ValidKeyword(k)) return;
  EncodePString(bytes.data(), KeywordOffset(k), hdr::kKeywordCapacity, keyword);
}
void FdbHeader::set_description_pointer(int32_t pointer) {
  EncodeI32(bytes.data() + hdr::kDescriptionPointer, pointer);
}

std::string FdbIndex::file_name() const {
  return DecodePString(bytes.data(), bytes.size(), idx::kFileName, hdr::kFileNameCapacity);
}
int32_t FdbIndex::upload_date() const { return DecodeI32(bytes.data() + idx::kUploadDate); }
uint32_t FdbIndex::keyword_hash(int k) const {
  if (!ValidKeyword(k)) return 0;
  // The hashes are packed, 4 bytes each: k = 3 lies 8 bytes past kKeywordHashes. An invalid `k`
  // gives 0, the same value as an empty keyword.
  return DecodeU32(bytes.data() + idx::kKeywordHashes + 4 * (k - 1));
}
int32_t FdbIndex::description_pointer() const {
  return DecodeI32(bytes.data() + idx::kDescriptionPointer);
}

uint32_t KeywordHash(const std::string& keyword) {
  // Without this case an empty keyword would give the untouched start value 0xFFFFFFFF.
  if (keyword.empty()) return 0;
  return UpdateCrc32(0xFFFFFFFFu, keyword.data(), keyword.size());
}

FdbIndex MakeIndexRecord(const FdbHeader& header) {
  // Straight from the record's bytes: a compaction makes one of these for
  // every entry, and the decoded strings would only be hashed and dropped.
  FdbIndex index;
  const uint8_t* record = header.bytes.data();
  // The name field is copied as it stands, bytes behind the name included,
  // with a length byte the index can hold.
  constexpr size_t kNameField = hdr::kFileNameCapacity + 1;
  std::copy_n(record + hdr::kFileName, kNameField, index.bytes.data() + idx::kFileName);
  index.bytes[idx::kFileName] =
      static_cast<uint8_t>(PStringLength(record, hdr::kFileName, hdr::kFileNameCapacity));
  // The date and the description pointer are copied undecoded, as both records hold them as 4
  // little-endian bytes.
  std::copy_n(record + hdr::kUploadDate, 4, index.bytes.data() + idx::kUploadDate);
  for (int k = 1; k <= static_cast<int>(hdr::kKeywordCount); ++k) {
    const size_t offset = KeywordOffset(k);
    const size_t length = PStringLength(record, offset, hdr::kKeywordCapacity);
    // The characters start one past the length byte. The result has to equal
    // KeywordHash(header.keyword(k)), with 0 for an empty keyword.
    const uint32_t hash = length == 0 ? 0 : UpdateCrc32(0xFFFFFFFFu, record + offset + 1, length);
    EncodeU32(index.bytes.data() + idx::kKeywordHashes + 4 * (k - 1), hash);
  }
  std::copy_n(record + hdr::kDescriptionPointer, 4, index.bytes.data() + idx::kDescriptionPointer);
  return index;
}

}  // namespace felm
