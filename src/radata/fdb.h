#ifndef FELM_RADATA_FDB_H_
#define FELM_RADATA_FDB_H_

#include <array>
#include <cstdint>
#include <string>

#include "radata/layout.h"

// The file database of one area: header records, index records and the
// description text file.
namespace felm {

// Paths of area n's files under the file-base directory (which ends in a
// separator or is empty): <dir>HDR\FDB<n>.HDR and so on.
std::string FdbHeaderPath(const std::string& file_base_directory, uint32_t area);
std::string FdbIndexPath(const std::string& file_base_directory, uint32_t area);
std::string FdbTextPath(const std::string& file_base_directory, uint32_t area);

// One header record. The bytes the program does not interpret are carried.
struct FdbHeader {
  std::array<uint8_t, layout::fdb_header::kRecordSize> bytes{};

  std::string file_name() const;
  int32_t size() const;
  int32_t upload_date() const;
  int32_t file_date() const;
  uint16_t times_downloaded() const;
  uint8_t attribute() const;
  std::string keyword(int k) const;  // k = 1..5
  int32_t description_pointer() const;

  void set_file_name(const std::string& name);
  void set_size(int32_t size);
  void set_upload_date(int32_t value);
  void set_file_date(int32_t value);
  void set_times_downloaded(uint16_t count);
  void set_attribute(uint8_t attribute);
  void set_keyword(int k, const std::string& keyword);
  void set_description_pointer(int32_t pointer);
};

// One index record.
struct FdbIndex {
  std::array<uint8_t, layout::fdb_index::kRecordSize> bytes{};

  std::string file_name() const;
  int32_t upload_date() const;
  uint32_t keyword_hash(int k) const;  // k = 1..5
  int32_t description_pointer() const;
};

// The keyword's hash: 0 for an empty keyword, else the running CRC-32 from
// 0xFFFFFFFF over its characters, not inverted.
uint32_t KeywordHash(const std::string& keyword);

// The index record that belongs to a header record.
FdbIndex MakeIndexRecord(const FdbHeader& header);

}  // namespace felm

#endif  // FELM_RADATA_FDB_H_
