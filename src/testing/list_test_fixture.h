#ifndef FELM_TESTING_LIST_TEST_FIXTURE_H_
#define FELM_TESTING_LIST_TEST_FIXTURE_H_

// A small board for the list writers' tests: CONFIG.RA texts, FILES.RA,
// file databases, a system log, and the run context around a TestHost.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "boardgen/board_writer.h"
#include "errors/stops.h"
#include "list_run/list_run.h"
#include "lists/list_context.h"
#include "support/activity_log.h"
#include "support/dates.h"
#include "testing/test_host.h"

namespace felm {

// `piece` repeated `count` times, for expected box lines.
inline std::string Times(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

class ListRunFixture : public ::testing::Test {
 protected:
  ListRunFixture() {
    RaConfigSpec texts;
    config_ = MakeRaConfig(texts);
    context_.files = &host_.files();
    context_.environment = &host_.environment();
    context_.clock = &host_.clock();
    context_.threads = testing::TestHost::kTestThreads;
    context_.screen = &host_.screen();
    context_.io = &io_;
    context_.stops = &stops_;
    context_.log = &log_;
    context_.config = &config_;
    context_.board_directory = "BOARD\\";
    context_.file_base_directory = "FDB\\";
    host_.MakeDir("BOARD");
    host_.MakeDir("FDB");
    section_.output_allfiles = "ALLFILES.TXT";
  }

  static DosDateTime Date(int year, int month, int day) {
    DateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = 12;
    return PackDosDateTime(fields);
  }

  static EntrySpec File(const std::string& name, int32_t size, const std::string& description,
                        DosDateTime date = Date(2024, 1, 10)) {
    EntrySpec entry;
    entry.file_name = name;
    entry.size = size;
    entry.file_date = date;
    entry.description = description;
    return entry;
  }
  static EntrySpec Comment(const std::string& text) {
    EntrySpec entry;
    entry.description = text;
    return entry;
  }

  // Adds an area record (selected) and writes its file database; returns its
  // number. Without entries no database is written.
  uint32_t AddArea(const std::string& name, const std::vector<EntrySpec>& entries,
                   std::array<uint16_t, 4> groups = {}, bool packed = true) {
    FileAreaRecord area;
    area.name = name;
    area.path = "C:\\FILES\\" + name;
    area.group = groups[0];
    area.alt_groups = {groups[1], groups[2], groups[3]};
    areas_.push_back(area);
    uint32_t number = static_cast<uint32_t>(areas_.size());
    section_.selection.Set(number, true);
    if (!entries.empty()) {
      EXPECT_TRUE(WriteArea(host_.Path("FDB"), number, entries, packed));
    }
    return number;
  }

  // Forgets the areas of an earlier case of a table.
  void TearDownBoard() {
    areas_.clear();
    section_.selection.ClearAll();
  }

  void WriteBoard() { ASSERT_TRUE(WriteFilesRa(host_.Path("BOARD/FILES.RA"), areas_)); }

  // Turns logging on with an existing, empty log file.
  void OpenLog() {
    host_.WriteFile("RA.LOG", "");
    log_.Open("RA.LOG");
    ASSERT_TRUE(log_.on());
  }
  std::string LogText() { return host_.ReadFile("RA.LOG"); }

  ListRunOutcome Run() {
    WriteBoard();
    return MakeLists(context_, section_);
  }
  // Runs into a stop; returns its exit code (-1 when the run ended normally).
  int RunToStop() {
    WriteBoard();
    try {
      MakeLists(context_, section_);
    } catch (const testing::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

  std::string List(const std::string& name = "ALLFILES.TXT") { return host_.ReadFile(name); }
  const std::string& Console() { return host_.screen().console(); }

  testing::TestHost host_;
  IoStatus io_;
  ActivityLog log_{&host_.files(), &io_, &host_.clock()};
  Stops stops_{&host_.screen(), &host_.terminator(), &log_};
  RaConfig config_;
  ListRunContext context_;
  RunSection section_;
  std::vector<FileAreaRecord> areas_;
};

}  // namespace felm

#endif  // FELM_TESTING_LIST_TEST_FIXTURE_H_
