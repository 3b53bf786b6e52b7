// The whole program over an in-memory board: CONFIG.RA, FILES.RA, the
// areas' file databases and FELM.CFG from the input. Invariants: the run
// ends with one of the program's exit codes, the board's files are
// unchanged (the system log only grows), no file of the file base is made,
// no temporary list is left behind, and no zero byte reaches a list unless
// a header or footer file carries it (or it is the executable form).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "boardgen/board_writer.h"
#include "driver/felm_run.h"
#include "driver/startup.h"
#include "fuzz_host.h"
#include "platform/memory_file_system.h"
#include "platform/fake_clock.h"
#include "platform/error_output.h"
#include "platform/fake_environment.h"
#include "platform/recording_child_processes.h"
#include "platform/virtual_screen.h"
#include "radata/layout.h"

namespace {

using felm::fuzz::Require;

constexpr const char* kLog = "/DOSC/RA/SYSTEM.LOG";
const std::set<std::string> kFixedBoardFiles = {"/DOSC/RA/CONFIG.RA", "/DOSC/RA/FILES.RA",
                                                "/DOSC/RA/FELM.CFG", "/DOSC/RA/FELM.EXE"};
bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// An area's header, index or description file under the file base that
// CONFIG.RA names (paths are upper-cased).
felm::RaConfig ReadConfigRa(const std::string& bytes) {
  felm::RaConfig config;
  std::copy_n(bytes.begin(), std::min(bytes.size(), config.bytes.size()), config.bytes.begin());
  return config;
}

bool IsFileBaseFile(felm::MemoryFileSystem& files, const std::string& config_ra,
                    const std::string& path) {
  felm::RaConfig config = ReadConfigRa(config_ra);
  std::string base = felm::FileBaseDirectoryFrom(config.file_base_path());
  for (std::string kind : {"HDR", "IDX", "TXT"}) {
    std::string prefix = files.HostPath(base + kind) + "/FDB";
    std::string suffix = "." + kind;
    if (path.size() <= prefix.size() + suffix.size() || !StartsWith(path, prefix) ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") == std::string::npos) return true;
  }
  return false;
}

// Any file in the file base's HDR, IDX or TXT directory: the compaction
// makes area files that were missing, and its work files.
bool IsInFileBase(felm::MemoryFileSystem& files, const std::string& config_ra,
                  const std::string& path) {
  felm::RaConfig config = ReadConfigRa(config_ra);
  std::string base = felm::FileBaseDirectoryFrom(config.file_base_path());
  for (std::string kind : {"HDR", "IDX", "TXT"})
    if (StartsWith(path, files.HostPath(base + kind) + "/")) return true;
  return false;
}

std::string ConfigRa(FuzzedDataProvider& in) {
  felm::RaConfigSpec texts;
  texts.system_directory = "C:\\RA";
  texts.file_base_path = in.ConsumeBool() ? "C:\\RA\\FDB" : "\\RA\\FDB\\";
  texts.system_log_path = "C:\\RA\\SYSTEM.LOG";
  felm::RaConfig config = felm::MakeRaConfig(texts);
  int damage = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < damage; ++i)
    config.bytes[in.ConsumeIntegralInRange<size_t>(0, config.bytes.size() - 1)] =
        in.ConsumeIntegral<uint8_t>();
  std::string bytes(reinterpret_cast<const char*>(config.bytes.data()), config.bytes.size());
  if (in.ConsumeIntegralInRange(0, 15) == 0) bytes.resize(in.ConsumeIntegralInRange<size_t>(0, 2000));
  return bytes;
}

// An area's header and description files: entries whose descriptions come
// from the input, packed, or with the pointers as the input has them.
void AddArea(FuzzedDataProvider& in, felm::MemoryFileSystem& files, int number) {
  int count = in.ConsumeIntegralInRange(0, 4);
  bool packed = in.ConsumeIntegralInRange(0, 7) != 0;
  std::string text, headers;
  for (int i = 0; i < count; ++i) {
    felm::EntrySpec entry;
    entry.file_name = in.ConsumeRandomLengthString(13);
    entry.size = in.ConsumeIntegral<int32_t>();
    entry.file_date = in.ConsumeIntegral<int32_t>();
    entry.downloads = in.ConsumeIntegral<uint16_t>();
    entry.attribute = in.ConsumeIntegral<uint8_t>();
    std::string description = in.ConsumeRandomLengthString(300);
    int32_t pointer = packed ? static_cast<int32_t>(text.size()) : in.ConsumeIntegral<int32_t>();
    text += description;
    if (packed || in.ConsumeBool()) text += '\0';
    felm::FdbHeader header = felm::MakeHeader(entry, pointer);
    headers.append(reinterpret_cast<const char*>(header.bytes.data()), header.bytes.size());
  }
  if (in.ConsumeIntegralInRange(0, 7) == 0) headers.resize(headers.size() / 2);
  std::string n = std::to_string(number);
  if (count > 0 || in.ConsumeBool()) files.WriteFile("/DOSC/RA/FDB/HDR/FDB" + n + ".HDR", headers);
  if (in.ConsumeIntegralInRange(0, 7) != 0) files.WriteFile("/DOSC/RA/FDB/TXT/FDB" + n + ".TXT", text);
}

std::string FilesRa(FuzzedDataProvider& in, felm::MemoryFileSystem& files) {
  static const uint16_t kGroups[] = {0, 1, 2, 5, 30, 40, 65535};
  int areas = in.ConsumeIntegralInRange(0, 5);
  std::string bytes;
  for (int n = 1; n <= areas; ++n) {
    felm::FileAreaRecord area;
    area.name = in.ConsumeRandomLengthString(12);
    area.path = in.ConsumeBool() ? "C:\\FILES" : in.ConsumeRandomLengthString(20);
    area.group = kGroups[in.ConsumeIntegralInRange<size_t>(0, 6)];
    for (uint16_t& g : area.alt_groups) g = kGroups[in.ConsumeIntegralInRange<size_t>(0, 6)];
    area.security = in.ConsumeIntegral<uint16_t>();
    std::string record(felm::layout::files_ra::kRecordSize, '\0');
    felm::EncodeFileArea(area, reinterpret_cast<uint8_t*>(record.data()));
    bytes += record;
    AddArea(in, files, n);
  }
  return bytes;
}


bool IsExitCodeOfTheProgram(int code) {
  return code == 0 || code == 1 || (code >= 3 && code <= 15) || (code >= 200 && code <= 216);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  felm::fuzz::CatchRunTimeErrors();
  FuzzedDataProvider in(data, size);
  felm::DriveRoots drives;
  drives['C' - 'A'] = "/DOSC";
  felm::MemoryFileSystem files(drives, "/DOSC/RA");
  for (const char* dir : {"/DOSC/LISTS", "/DOSC/FILES", "/DOSC/RA/FDB/HDR", "/DOSC/RA/FDB/IDX",
                          "/DOSC/RA/FDB/TXT"})
    files.AddDirectory(dir);
  files.WriteFile("/DOSC/RA/CONFIG.RA", ConfigRa(in));
  files.WriteFile("/DOSC/RA/FILES.RA", FilesRa(in, files));
  files.WriteFile("/DOSC/RA/FELM.EXE", "MZ the program");
  if (in.ConsumeBool()) files.WriteFile(kLog, "earlier lines\r\n");
  // The compaction rewrites the file base and has its own invariants; it
  // runs here only when the input asks for it.
  std::string config = "COMPRESS_FILEBASE No\r\n" + in.ConsumeRemainingBytesAsString();
  bool compacts = config.find("COMPRESS_FILEBASE", 1) != std::string::npos;
  files.WriteFile("/DOSC/RA/FELM.CFG", config);
  auto board = files.Files();

  felm::FakeEnvironment environment;
  environment.Set("RA", "C:\\RA");
  environment.Set("FELM_DRIVE_C", "/DOSC");
  environment.set_current_directory("/DOSC/RA");
  environment.set_program_path("/DOSC/RA/FELM.EXE");
  felm::FakeClock clock;
  felm::VirtualScreen screen;
  felm::fuzz::ThrowingTerminator terminator;
  felm::Host host;
  host.files = &files;
  host.environment = &environment;
  host.clock = &clock;
  host.screen = &screen;
  host.terminator = &terminator;
  // Archivers are not run: their commands are only recorded.
  felm::RecordingChildProcesses children;
  felm::RecordingErrorOutput standard_error;
  host.children = &children;
  host.standard_error = &standard_error;

  int code;
  try {
    code = felm::RunFelm(host);
  } catch (const felm::fuzz::ProgramEnd& end) {
    code = end.code;
  }
  Require(IsExitCodeOfTheProgram(code), "exit code " + std::to_string(code));

  auto after = files.Files();
  for (const std::string& path : files.CreatedAndKept())
    felm::fuzz::Broken("temporary list left: " + path);
  // The board's files as the program knows them: the fixed ones, the log
  // and the file base that CONFIG.RA names (a damaged CONFIG.RA may name
  // others, and then these are plain files).
  const std::string& config_ra = board["/DOSC/RA/CONFIG.RA"];
  std::string log = files.HostPath(ReadConfigRa(config_ra).system_log_path());
  for (const auto& [path, bytes] : board) {
    auto now = after.find(path);
    Require(now != after.end(), path + " was removed");
    if (path == log) {
      Require(StartsWith(now->second, bytes), "the system log was rewritten");
    } else if (kFixedBoardFiles.count(path) ||
               (!compacts && IsFileBaseFile(files, config_ra, path))) {
      Require(now->second == bytes, path + " was changed");
    }
  }
  bool copies_files = config.find("HEADER_") != std::string::npos ||
                      config.find("FOOTER_") != std::string::npos;
  for (const auto& [path, bytes] : after) {
    if (board.count(path)) continue;
    Require(compacts || !IsFileBaseFile(files, config_ra, path),
            "a list was made a file of the file base: " + path);
    if (compacts && IsInFileBase(files, config_ra, path)) continue;
    // A list named ".EXE" is the viewer program followed by the list.
    bool executable = path.find(".EXE") != std::string::npos;
    if (!copies_files && !executable)
      Require(bytes.find('\0') == std::string::npos, "zero byte in " + path);
  }
  return 0;
}
