// One area's header records and description file through the list
// writers, with fuzzed settings. Invariants: no zero byte in either list,
// the board's files unchanged, no temporary list left behind, and a
// published allfiles list that ends with its closing box.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "fuzz_host.h"
#include "list_run/list_run.h"
#include "platform/memory_file_system.h"
#include "platform/fake_clock.h"
#include "platform/virtual_screen.h"
#include "radata/fdb.h"
#include "radata/files_ra.h"
#include "radata/layout.h"

namespace {

using felm::fuzz::Require;

constexpr size_t kHeaderSize = felm::layout::fdb_header::kRecordSize;

const char* const kDateFormats[] = {"", "DD-MM-YY", "MM-DD-YY", "YY-MM-DD", "DD-MMM-YY", "XX"};

// Header records from the input; with `packed`, their pointers are made to
// follow the descriptions, so that the writers get past the first entry.
std::string HeaderFile(FuzzedDataProvider& in, int count, bool packed, const std::string& text) {
  std::string bytes;
  int32_t pointer = 0;
  for (int i = 0; i < count; ++i) {
    felm::FdbHeader header;
    std::string raw = in.ConsumeBytesAsString(kHeaderSize);
    std::copy(raw.begin(), raw.end(), header.bytes.begin());
    if (packed) {
      header.set_description_pointer(pointer);
      size_t zero = text.find('\0', static_cast<size_t>(pointer));
      pointer = zero == std::string::npos ? static_cast<int32_t>(text.size())
                                          : static_cast<int32_t>(zero + 1);
    }
    bytes.append(reinterpret_cast<const char*>(header.bytes.data()), kHeaderSize);
  }
  return bytes;
}

std::string FilesRa(const std::string& area_name) {
  felm::FileAreaRecord area;
  area.name = area_name;
  area.path = "C:\\FILES";
  std::string record(felm::layout::files_ra::kRecordSize, '\0');
  felm::EncodeFileArea(area, reinterpret_cast<uint8_t*>(record.data()));
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  felm::fuzz::CatchRunTimeErrors();
  FuzzedDataProvider in(data, size);
  felm::RunSection section;
  section.output_allfiles = "C:\\LISTS\\ALLFILES.TXT";
  section.want_new_files = in.ConsumeBool();
  section.output_newfiles = "C:\\LISTS\\NEWFILES.TXT";
  section.include_download_counters = in.ConsumeBool();
  section.show_size_kb = in.ConsumeBool();
  section.date_format = kDateFormats[in.ConsumeIntegralInRange<size_t>(0, 5)];
  section.new_files_cutoff = in.ConsumeIntegral<int32_t>();
  // FELM.CFG lines end at a zero byte, so no setting holds one.
  section.missing_text = in.ConsumeRandomLengthString(10);
  section.missing_text.resize(
      std::min(section.missing_text.size(), section.missing_text.find('\0')));
  section.selection.Set(1, true);
  std::string area_name = in.ConsumeRandomLengthString(40);
  int count = in.ConsumeIntegralInRange(0, 6);
  bool packed = in.ConsumeBool();
  std::string text = in.ConsumeRandomLengthString(4000);
  std::string headers = HeaderFile(in, count, packed, text);

  felm::DriveRoots drives;
  drives['C' - 'A'] = "/DOSC";
  felm::MemoryFileSystem files(drives, "/DOSC");
  for (const char* dir : {"/DOSC/LISTS", "/DOSC/RA/FDB/HDR", "/DOSC/RA/FDB/TXT"})
    files.AddDirectory(dir);
  files.WriteFile("/DOSC/RA/FILES.RA", FilesRa(area_name));
  files.WriteFile("/DOSC/RA/FDB/HDR/FDB1.HDR", headers);
  files.WriteFile("/DOSC/RA/FDB/TXT/FDB1.TXT", text);
  auto board = files.Files();

  felm::FakeClock clock;
  felm::VirtualScreen screen;
  felm::fuzz::ThrowingTerminator terminator;
  felm::IoStatus io;
  felm::ActivityLog log(&files, &io, &clock);
  felm::Stops stops(&screen, &terminator, &log);
  felm::RaConfig config;
  felm::ListRunContext context;
  context.files = &files;
  context.clock = &clock;
  context.screen = &screen;
  context.io = &io;
  context.stops = &stops;
  context.log = &log;
  context.config = &config;
  context.board_directory = "C:\\RA\\";
  context.file_base_directory = "C:\\RA\\FDB\\";
  // The one-thread pass: an input must give the same run every time.
  context.list_workers = 0;

  bool published = false;
  try {
    published = felm::MakeLists(context, section).allfiles_published;
  } catch (const felm::fuzz::ProgramEnd&) {
    // An unpacked file base stops the run; the checks below still hold.
  }

  auto after = files.Files();
  for (const std::string& path : files.CreatedAndKept())
    felm::fuzz::Broken("temporary list left: " + path);
  for (const auto& [path, bytes] : board) Require(after[path] == bytes, path + " was changed");
  for (const auto& [path, bytes] : after) {
    if (path.rfind("/DOSC/LISTS/", 0) == 0)
      Require(bytes.find('\0') == std::string::npos, "zero byte in " + path);
  }
  if (published) {
    const std::string& list = after["/DOSC/LISTS/ALLFILES.TXT"];
    Require(list.size() >= 2 && list.compare(list.size() - 2, 2, "\r\n") == 0,
            "published list does not end with its closing box");
  }
  return 0;
}
