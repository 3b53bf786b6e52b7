// The file base compaction over an in-memory board: FILES.RA with a few
// areas and each area's header, index and description files from the
// input. Invariants, against a model of the compaction worked out here:
// - a compaction that completes leaves every area it takes with exactly its
//   old entries that are not deleted (or deleted and locked), in order,
//   each with its old description (the bytes from its pointer up to the
//   zero byte or the end of the file; none for a pointer outside the file)
//   packed in header order, and an index that matches the header file; the
//   areas it does not take are untouched; a second compaction changes
//   nothing; no temporary file or marker is left;
// - a header file that ends in a partial record is compacted as its whole
//   records, the part left out; the compaction never stops on any input.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "boardgen/board_writer.h"
#include "compaction/compact_file_base.h"
#include "errors/exit_codes.h"
#include "errors/stops.h"
#include "fuzz_host.h"
#include "platform/memory_file_system.h"
#include "platform/fake_clock.h"
#include "platform/virtual_screen.h"
#include "radata/fdb.h"
#include "radata/fdb_switch.h"
#include "radata/files_ra.h"
#include "radata/layout.h"
#include "support/activity_log.h"

namespace {

using felm::fuzz::Require;
namespace hdr = felm::layout::fdb_header;
namespace idx = felm::layout::fdb_index;

constexpr const char* kFilesRa = "/DOSC/RA/FILES.RA";
constexpr const char* kBase = "/DOSC/RA/FDB/";

// Work files of a compaction that never reached its switch (no marker
// lists them).
const char* const kLeftovers[] = {"HDR/FDB1.$HD", "TXT/FDB2.$TX", "IDX/FDB7.$ID", "HDR/COMPRESS.$MK"};

std::string AreaPath(const char* kind, int area) {
  return std::string(kBase) + kind + "/FDB" + std::to_string(area) + "." + kind;
}

std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// One area's files as the input makes them; a missing file is nullopt.
struct AreaFiles {
  std::optional<std::string> header, index, text;
};

void AddArea(FuzzedDataProvider& in, felm::MemoryFileSystem& files, int area) {
  static const uint8_t kAttributes[] = {0, hdr::kDeleted, hdr::kLocked,
                                        hdr::kDeleted | hdr::kLocked, 0x02, 0xff};
  int count = in.ConsumeIntegralInRange(0, 5);
  bool packed = in.ConsumeBool();
  std::string text, headers, index;
  for (int i = 0; i < count; ++i) {
    felm::EntrySpec entry;
    entry.file_name = in.ConsumeRandomLengthString(12);
    entry.size = in.ConsumeIntegral<int32_t>();
    entry.attribute = in.ConsumeBool() ? kAttributes[in.ConsumeIntegralInRange<size_t>(0, 5)]
                                       : in.ConsumeIntegral<uint8_t>();
    entry.keywords[0] = in.ConsumeRandomLengthString(15);
    int32_t pointer = static_cast<int32_t>(text.size());
    if (!packed) {
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: pointer = in.ConsumeIntegral<int32_t>(); break;
        case 1: pointer = -1; break;
        case 2: pointer = in.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(text.size()) + 8); break;
        default: break;
      }
    }
    text += in.ConsumeRandomLengthString(40);
    if (packed || in.ConsumeBool()) text += '\0';
    felm::FdbHeader header = felm::MakeHeader(entry, pointer);
    headers += Bytes(header.bytes.data(), header.bytes.size());
    felm::FdbIndex entry_index = felm::MakeIndexRecord(header);
    index += Bytes(entry_index.bytes.data(), entry_index.bytes.size());
  }
  if (in.ConsumeIntegralInRange(0, 3) == 0) text += in.ConsumeRandomLengthString(10);
  if (in.ConsumeIntegralInRange(0, 9) == 0 && !headers.empty())
    headers.resize(in.ConsumeIntegralInRange<size_t>(0, headers.size() - 1));
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: break;  // no index file
    case 1: index = in.ConsumeRandomLengthString(100); [[fallthrough]];
    default: files.WriteFile(AreaPath("IDX", area), index);
  }
  if (count > 0 || in.ConsumeBool()) files.WriteFile(AreaPath("HDR", area), headers);
  if (in.ConsumeIntegralInRange(0, 7) != 0) files.WriteFile(AreaPath("TXT", area), text);
}

// FILES.RA and the areas' files; returns the number of whole records.
int MakeBoard(FuzzedDataProvider& in, felm::MemoryFileSystem& files) {
  int areas = in.ConsumeIntegralInRange(0, 4);
  std::string bytes;
  for (int n = 1; n <= areas; ++n) {
    felm::FileAreaRecord area;
    area.name = in.ConsumeIntegralInRange(0, 7) == 0 ? "" : in.ConsumeRandomLengthString(12);
    area.attribute = in.ConsumeIntegral<uint8_t>();
    if (in.ConsumeBool()) area.attribute &= static_cast<uint8_t>(~0x08);
    std::string record(felm::layout::files_ra::kRecordSize, '\0');
    felm::EncodeFileArea(area, reinterpret_cast<uint8_t*>(record.data()));
    bytes += record;
    AddArea(in, files, n);
  }
  // A short last record is no area; the area files behind it, and those of
  // an area FILES.RA does not have, are someone else's.
  if (in.ConsumeIntegralInRange(0, 7) == 0) bytes += std::string(100, 'x');
  if (in.ConsumeIntegralInRange(0, 7) == 0) AddArea(in, files, areas + 1);
  // Leftovers of a run that never reached its switch.
  for (const char* leftover : kLeftovers)
    if (in.ConsumeIntegralInRange(0, 7) == 0)
      files.WriteFile(std::string(kBase) + leftover, in.ConsumeRandomLengthString(300));
  files.WriteFile(kFilesRa, bytes);
  return areas;
}

// The description the lists read at `pointer`: up to the zero byte or the
// end of the file; none for a pointer outside the file.
std::string DescriptionAt(const std::string& text, int64_t pointer) {
  if (pointer < 0 || pointer > static_cast<int64_t>(text.size())) return "";
  size_t end = text.find('\0', static_cast<size_t>(pointer));
  if (end == std::string::npos) end = text.size();
  return text.substr(static_cast<size_t>(pointer), end - static_cast<size_t>(pointer));
}

// The area's three files as the compaction must leave them.
std::map<std::string, std::string> Compacted(const std::map<std::string, std::string>& board,
                                             int area) {
  auto old = [&](const char* kind) {
    auto found = board.find(AreaPath(kind, area));
    return found == board.end() ? std::string() : found->second;
  };
  const std::string headers = old("HDR"), text = old("TXT");
  std::string new_headers, new_text, new_index;
  for (size_t at = 0; at + hdr::kRecordSize <= headers.size(); at += hdr::kRecordSize) {
    felm::FdbHeader header;
    std::copy_n(headers.data() + at, hdr::kRecordSize, header.bytes.begin());
    if ((header.attribute() & hdr::kDeleted) && !(header.attribute() & hdr::kLocked)) continue;
    std::string description = DescriptionAt(text, header.description_pointer());
    header.set_description_pointer(static_cast<int32_t>(new_text.size()));
    new_text += description + '\0';
    new_headers += Bytes(header.bytes.data(), header.bytes.size());
    felm::FdbIndex entry = felm::MakeIndexRecord(header);
    new_index += Bytes(entry.bytes.data(), entry.bytes.size());
  }
  // An area without entries keeps its description file: nothing reads it.
  if (headers.size() < hdr::kRecordSize) new_text = text;
  return {{AreaPath("HDR", area), new_headers},
          {AreaPath("IDX", area), new_index},
          {AreaPath("TXT", area), new_text}};
}

felm::FileAreaRecord AreaRecord(const std::string& files_ra, int area) {
  size_t at = static_cast<size_t>(area - 1) * felm::layout::files_ra::kRecordSize;
  return felm::DecodeFileArea(reinterpret_cast<const uint8_t*>(files_ra.data() + at));
}

// Runs the compaction; it must complete.
void Compact(felm::MemoryFileSystem& files) {
  felm::FakeClock clock;
  felm::VirtualScreen screen;
  felm::fuzz::ThrowingTerminator terminator;
  felm::IoStatus io;
  felm::ActivityLog log(&files, &io, &clock);
  felm::Stops stops(&screen, &terminator, &log);
  felm::CompactionContext context{&files, &io, &stops, &screen};
  try {
    felm::CompactFileBase(context, "C:\\RA\\FILES.RA", "C:\\RA\\FDB");
  } catch (const felm::fuzz::ProgramEnd& end) {
    Require(false, "stopped with exit code " + std::to_string(end.code));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  felm::fuzz::CatchRunTimeErrors();
  FuzzedDataProvider in(data, size);
  felm::DriveRoots drives;
  drives['C' - 'A'] = "/DOSC";
  felm::MemoryFileSystem files(drives, "/DOSC/RA");
  for (const char* dir : {"/DOSC/RA/FDB/HDR", "/DOSC/RA/FDB/IDX", "/DOSC/RA/FDB/TXT"})
    files.AddDirectory(dir);
  const int areas = MakeBoard(in, files);
  const auto board = files.Files();

  // What the compaction must do: each area it takes in turn.
  std::map<std::string, std::string> expected = board;
  for (const char* leftover : kLeftovers) expected.erase(std::string(kBase) + leftover);
  for (int area = 1; area <= areas; ++area) {
    if (!felm::IsCompactedArea(AreaRecord(board.at(kFilesRa), area))) continue;
    for (auto& [path, bytes] : Compacted(board, area)) expected[path] = bytes;
  }

  Compact(files);
  auto after = files.Files();
  // The file of the file-base lock stays: it is made once and never removed.
  const std::string lock_file = std::string(kBase) + "HDR/COMPRESS.LCK";
  for (const auto& [path, bytes] : after) {
    if (path == lock_file && !board.count(path)) continue;
    auto want = expected.find(path);
    Require(want != expected.end(), "file left or made: " + path);
    Require(want->second == bytes, path + " is not as the compaction must leave it");
  }
  for (const auto& [path, bytes] : expected)
    Require(after.count(path) != 0, path + " is missing");

  Compact(files);
  Require(files.Files() == after, "a second compaction changed the file base");
  return 0;
}
