#ifndef FELM_BOARDGEN_BOARD_WRITER_H_
#define FELM_BOARDGEN_BOARD_WRITER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "radata/config_ra.h"
#include "radata/fdb.h"
#include "radata/files_ra.h"

// Builders of a board's data files on the host, for tests and the example
// board. They write host files directly (not through the program's
// FileSystem) and return false when a file cannot be written.
namespace felm {

// The CONFIG.RA texts a board needs.
struct RaConfigSpec {
  std::string system_directory;
  std::string file_base_path;
  std::string system_log_path;
  std::string system_name = "The Test Board";
  std::string sysop_name = "Sam Sysop";
  std::string location = "Springfield, USA";
};

// A CONFIG.RA record of version 0x0200 with the given texts.
RaConfig MakeRaConfig(const RaConfigSpec& texts);

bool WriteConfigRa(const std::string& host_path, const RaConfig& config);
bool WriteFilesRa(const std::string& host_path, const std::vector<FileAreaRecord>& areas);

// One entry of an area. An empty file name makes a comment entry whose text
// is the description.
struct EntrySpec {
  std::string file_name;
  int32_t size = 0;
  int32_t file_date = 0;    // DOS packed date-time
  int32_t upload_date = 0;  // DOS packed date-time
  uint16_t downloads = 0;
  uint8_t attribute = 0;
  std::string description;  // may hold CR LF; no zero bytes
  std::array<std::string, 5> keywords;
};

// The header record of an entry, pointing at `description_pointer`.
FdbHeader MakeHeader(const EntrySpec& entry, int32_t description_pointer);

// Writes HDR/FDB<n>.HDR, IDX/FDB<n>.IDX and TXT/FDB<n>.TXT under the host
// directory `file_base_dir` (the three subdirectories are created). Packed:
// the descriptions follow one another in entry order, each ended by one zero
// byte. Unpacked: filler bytes stand in front of each, and the share
// `out_of_order` of them (chosen by entry number) stand behind the others in
// reverse order; with 1 every pointer after the first runs backwards.
bool WriteArea(const std::string& file_base_dir, uint32_t area,
               const std::vector<EntrySpec>& entries, bool packed = true,
               double out_of_order = 1.0);

// Whether entry `i` is one of the share `out_of_order` whose description an
// unpacked area moves out of order.
bool IsOutOfOrder(size_t i, double out_of_order);

// Writes the header records and the description file exactly as given; the
// index is rebuilt from the headers.
bool WriteAreaRaw(const std::string& file_base_dir, uint32_t area,
                  const std::vector<FdbHeader>& headers, const std::string& description_bytes);

// Writes a file holding exactly `bytes`.
bool WriteHostFile(const std::string& host_path, const std::string& bytes);

// `dir` joined with `name` by one "/".
std::string JoinHostPath(const std::string& dir, const std::string& name);

}  // namespace felm

#endif  // FELM_BOARDGEN_BOARD_WRITER_H_
