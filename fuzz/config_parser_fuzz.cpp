// FELM.CFG through the section parser, with the area and group lists acting
// on a small FILES.RA table. Invariants: the parse ends within the file's
// lines, no value holds a zero byte or exceeds its capacity, the flag of
// area 0 is never left on, and the group walk's bounds stay in range.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "config/section_parser.h"
#include "fuzz_host.h"
#include "platform/memory_file_system.h"
#include "platform/fake_clock.h"

namespace {

using felm::fuzz::Require;

class FuzzedGroups : public felm::AreaGroupSource {
 public:
  const std::vector<felm::AreaGroups>& Load() override { return table; }
  std::vector<felm::AreaGroups> table;
};

void CheckText(const std::string& text, size_t capacity, const char* what) {
  Require(text.find('\0') == std::string::npos, std::string(what) + " holds a zero byte");
  Require(text.size() <= capacity, std::string(what) + " exceeds its capacity");
}

void CheckSection(const felm::RunSection& section) {
  CheckText(section.output_allfiles, 255, "OUTPUT_ALLFILES");
  CheckText(section.output_newfiles, 255, "OUTPUT_NEWFILES");
  CheckText(section.header_allfiles, 255, "HEADER_ALLFILES");
  CheckText(section.footer_newfiles, 255, "FOOTER_NEWFILES");
  CheckText(section.html_site, 255, "HTML_SITE");
  CheckText(section.missing_text, 255, "MISSING_TEXT");
  CheckText(section.archiver, 255, "ARCHIVER");
  CheckText(section.date_format, 255, "DATEFORMAT");
  Require(!section.selection.Get(0), "the flag of area 0 is on");
  Require(section.group_range_low >= 0 && section.group_range_low <= 30, "group walk low end");
  Require(section.group_range_high >= 0 && section.group_range_high <= 65535,
          "group walk high end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  static const uint16_t kGroups[] = {0, 1, 2, 5, 7, 30, 31, 40, 65535};
  FuzzedGroups groups;
  int areas = in.ConsumeIntegralInRange(0, 12);
  for (int n = 1; n <= areas; ++n) {
    felm::AreaGroups area;
    area.area = static_cast<uint32_t>(n == areas ? 65535 : n);
    for (uint16_t& g : area.groups) g = kGroups[in.ConsumeIntegralInRange<size_t>(0, 8)];
    groups.table.push_back(area);
  }
  std::string text = in.ConsumeRemainingBytesAsString();

  felm::DriveRoots drives;
  felm::MemoryFileSystem files(drives, "/BOARD");
  files.AddDirectory("/BOARD");
  files.WriteFile("/BOARD/FELM.CFG", text);
  felm::IoStatus io;
  felm::TextFile file(&files, &io);
  file.Assign("FELM.CFG");
  file.Reset();
  felm::FakeClock clock;
  felm::RunSection section;
  size_t sections = 0;
  while (!file.Eof()) {
    felm::ResetSectionDefaults(section);
    felm::ParseSection(file, section, clock, groups);
    CheckSection(section);
    // Every section takes at least one line: the loop ends with the file.
    Require(++sections <= text.size() + 1, "more sections than lines");
  }
  return 0;
}
