// A recording's stops and its budget: where the area ends, what is kept of
// it and what its turn is told.
#include "list_run/area_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/description_reader.h"
#include "testing/list_test_fixture.h"

namespace felm {
namespace {

// The events a recording replays, as words.
class EventLog : public AreaEvents {
 public:
  void ShowProgress(uint32_t area, const std::string& name) override {
    words.push_back("progress " + std::to_string(area) + " " + name);
  }
  void Unreadable(const std::string& file, std::string_view reason) override {
    words.push_back("unreadable " + file + " " + std::string(reason));
  }
  void CheckInterrupt() override { words.push_back("turn"); }
  void StopLocked(int code, const std::string& path) override {
    words.push_back("locked " + std::to_string(code) + " " + path);
  }
  void StopUnpacked(const std::string& text_path) override {
    words.push_back("unpacked " + text_path);
  }
  void StopDiskFull() override { words.push_back("disk full"); }

  std::vector<std::string> words;
};

class TextSink : public ListOutput {
 public:
  void WriteLine(std::string_view line) override { text.append(line).append("\r\n"); }
  void WriteLines(std::string_view lines) override { text.append(lines); }
  std::string text;
};

using AreaRecordingTest = ListRunFixture;

TEST_F(AreaRecordingTest, StopsAndTheBudgetEndTheAreaWhereTheyCome) {
  struct Case {
    const char* what;
    int32_t second_pointer;  // the second entry's description pointer
    size_t budget;
    bool recorded;  // Record's answer: the run may go on
    size_t recorded_areas;
    bool stopped;
    std::vector<std::string> events;
    bool entry_listed;  // the first entry's line is in the recorded text
  };
  const Case cases[] = {
      {"a whole area", 4, 1 << 20, true, 1, false, {"turn", "progress 1 Odd"}, true},
      // The first entry's successor points backwards: the stop comes before
      // the first entry is listed, and nothing after it is read.
      {"a stop is kept with what came before it",
       -7,
       1 << 20,
       false,
       1,
       true,
       {"turn", "progress 1 Odd", "unpacked FDB\\TXT\\FDB1.TXT"},
       false},
      {"an area over the budget is left out", 4, 100, false, 0, false, {}, false},
      // The title box alone outgrows the budget: the stop after it is met
      // when the area is written in its turn, not recorded.
      {"outgrown before the stop, the area is left out", -7, 100, false, 0, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDownBoard();
    AddArea("Odd", {});
    std::vector<FdbHeader> headers = {MakeHeader(File("A.ZIP", 1, ""), 0),
                                      MakeHeader(File("B.ZIP", 1, ""), c.second_pointer)};
    ASSERT_TRUE(WriteAreaRaw(host_.Path("FDB"), 1, headers, std::string("one\0two", 7)));

    AreaRecording recording(c.budget);
    AreaOutput out;
    out.settings = &section_;
    DescriptionReader reader(&context_, &recording);
    recording.Start(0, 1);
    EXPECT_EQ(recording.Record(context_, ListedArea{1, 0, "Odd", 0}, /*newfiles=*/false,
                               /*feed=*/false, /*site=*/nullptr, out, reader),
              c.recorded);
    EXPECT_EQ(recording.recorded_areas(), c.recorded_areas);
    EXPECT_EQ(recording.unrecorded_areas(), 1 - c.recorded_areas);
    EXPECT_EQ(recording.stopped(), c.stopped);
    EXPECT_EQ(context_.io->pending(), 0);

    EventLog events;
    recording.ReplayEvents(events);
    EXPECT_EQ(events.words, c.events);
    TextSink sink;
    RunLists lists;
    lists.allfiles = &sink;
    recording.ReplayText(lists);
    EXPECT_EQ(sink.text.find("A.ZIP") != std::string::npos, c.entry_listed) << sink.text;
    if (c.recorded_areas == 0) {
      EXPECT_EQ(recording.recorded_bytes(), 0u);
      EXPECT_EQ(sink.text, "");
    }
  }
}

}  // namespace
}  // namespace felm
