/*
 * Builds the byte images of a board's data files in memory and writes each one whole through
 * WriteHostFile. For an area, WriteArea lays out the description text first, because the header
 * records need the resulting pointers. It then hands headers and text to WriteAreaRaw, which
 * derives the index from the headers. A failure comes back as false, and files written before it
 * stay on disk.
 */
#include "boardgen/board_writer.h"

#include <filesystem>
#include <fstream>

namespace felm {
namespace {

// Unpacked description files put this in front of every description.
constexpr char kFiller[] = "\xFE\xFE\xFE";

template <typename Record>
void AppendRecord(std::string* out, const Record& record) {
  // The length is passed explicitly, so zero bytes inside a record are kept.
  out->append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

std::string AreaFile(const std::string& file_base_dir, const char* kind, uint32_t area) {
  // For directory "fdb", kind "HDR" and area 10 this gives fdb/HDR/FDB10.HDR.
  return JoinHostPath(JoinHostPath(file_base_dir, kind), "FDB" + std::to_string(area) + "." + kind);
}

bool MakeAreaDirectories(const std::string& file_base_dir) {
  std::error_code error;
  for (const char* kind : {"HDR", "IDX", "TXT"}) {
    // Missing parents are made too, and a directory that already exists is no error, so an area
    // can be written again.
    std::filesystem::create_directories(JoinHostPath(file_base_dir, kind), error);
    if (error) return false;
  }
  return true;
}

// Lays out the descriptions and returns the pointer of each entry.
std::vector<int32_t> LayOutDescriptions(const std::vector<EntrySpec>& entries, bool packed,
                                        double out_of_order, std::string* text) {
  std::vector<int32_t> pointers(entries.size());
  auto place = [&](size_t i) {
    // The filler goes in before the pointer is taken, so the pointer skips it: the first
    // description placed in an unpacked file is at 3, not 0.
    if (!packed) text->append(kFiller);
    // Offsets are 32-bit signed, so the whole text must stay below 2 GiB.
    pointers[i] = static_cast<int32_t>(text->size());
    text->append(entries[i].description);
    text->push_back('\0');
  };
  if (packed) {
    for (size_t i = 0; i < entries.size(); ++i) place(i);
  } else {
    // Both passes ask the same predicate, so each entry is placed exactly once. With share 1 this
    // pass places nothing, and "a", "b", "c" get the pointers 13, 8 and 3.
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!IsOutOfOrder(i, out_of_order)) place(i);
    }
    for (size_t i = entries.size(); i-- > 0;) {
      if (IsOutOfOrder(i, out_of_order)) place(i);
    }
  }
  return pointers;
}

}  // namespace

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Binary mode keeps CR LF and zero bytes as given. The stream is closed before it is tested, so an
// error in flushing the last buffer counts; a failed open leaves it failed as well.
bool WriteHostFile(const std::string& host_path, const std::string& bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

RaConfig MakeRaConfig(const RaConfigSpec& texts) {
  RaConfig config;
  config.set_version(0x0200);
  config.set_system_directory(texts.system_directory);
  config.set_file_base_path(texts.file_base_path);
  config.set_system_log_path(texts.system_log_path);
  config.set_system_name(texts.system_name);
  config.set_sysop_name(texts.sysop_name);
  config.set_location(texts.location);
  return config;
}

bool WriteConfigRa(const std::string& host_path, const RaConfig& config) {
  return WriteHostFile(host_path, std::string(reinterpret_cast<const char*>(config.bytes.data()),
                                              config.bytes.size()));
}

bool WriteFilesRa(const std::string& host_path, const std::vector<FileAreaRecord>& areas) {
  // Each area has a fixed slot of kRecordSize bytes, and an empty list gives an empty file.
  std::string bytes(areas.size() * layout::files_ra::kRecordSize, '\0');
  for (size_t i = 0; i < areas.size(); ++i) {
    EncodeFileArea(areas[i],
                   reinterpret_cast<uint8_t*>(bytes.data()) + i * layout::files_ra::kRecordSize);
  }
  return WriteHostFile(host_path, bytes);
}

FdbHeader MakeHeader(const EntrySpec& entry, int32_t description_pointer) {
  FdbHeader header;
  header.set_file_name(entry.file_name);
  header.set_size(entry.size);
  header.set_upload_date(entry.upload_date);
  header.set_file_date(entry.file_date);
  header.set_times_downloaded(entry.downloads);
  header.set_attribute(entry.attribute);
  // Header keywords count from 1, the array from 0.
  for (int k = 1; k <= 5; ++k) header.set_keyword(k, entry.keywords[k - 1]);
  header.set_description_pointer(description_pointer);
  return header;
}

// Depends on the entry number alone, so the layout is repeatable. With a 64-bit size_t, entries 0
// to 4 give 0, 761, 522, 283 and 44; a share of 0.2 sets the limit at 200 and picks entries 0 and
// 4.
bool IsOutOfOrder(size_t i, double out_of_order) {
  // A fixed scatter of the entry numbers over 0..999.
  return static_cast<double>((i * 2654435761u) % 1000) < out_of_order * 1000;
}

bool WriteArea(const std::string& file_base_dir, uint32_t area,
               const std::vector<EntrySpec>& entries, bool packed, double out_of_order) {
  std::string text;
  std::vector<int32_t> pointers = LayOutDescriptions(entries, packed, out_of_order, &text);
  std::vector<FdbHeader> headers;
  headers.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    headers.push_back(MakeHeader(entries[i], pointers[i]));
  return WriteAreaRaw(file_base_dir, area, headers, text);
}

bool WriteAreaRaw(const std::string& file_base_dir, uint32_t area,
                  const std::vector<FdbHeader>& headers, const std::string& description_bytes) {
  if (!MakeAreaDirectories(file_base_dir)) return false;
  std::string hdr;
  std::string idx;
  hdr.reserve(headers.size() * layout::fdb_header::kRecordSize);
  idx.reserve(headers.size() * layout::fdb_index::kRecordSize);
  for (const FdbHeader& header : headers) {
    AppendRecord(&hdr, header);
    // One index record per header in the same order keeps record n of both files on the same
    // entry.
    AppendRecord(&idx, MakeIndexRecord(header));
  }
  return WriteHostFile(AreaFile(file_base_dir, "HDR", area), hdr) &&
         WriteHostFile(AreaFile(file_base_dir, "IDX", area), idx) &&
         WriteHostFile(AreaFile(file_base_dir, "TXT", area), description_bytes);
}

}  // namespace felm
