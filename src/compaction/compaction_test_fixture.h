#ifndef FELM_COMPACTION_COMPACTION_TEST_FIXTURE_H_
#define FELM_COMPACTION_COMPACTION_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "boardgen/board_writer.h"
#include "boardgen/mixed_case.h"
#include "compaction/compact_file_base.h"
#include "radata/fdb.h"
#include "testing/case_files.h"
#include "testing/fdb_work_files.h"
#include "testing/test_host.h"

namespace felm {

// One entry as the lists see it: file name and description.
using Listed = std::pair<std::string, std::string>;

// A header record named `name` with one keyword, pointing at `pointer`.
inline FdbHeader TestEntry(const std::string& name, int32_t pointer, uint8_t attribute = 0) {
  EntrySpec entry;
  entry.file_name = name;
  entry.attribute = attribute;
  entry.keywords[0] = name.substr(0, 3);
  return MakeHeader(entry, pointer);
}

// A file base under <temp>/FDB/ with FILES.RA at <temp>/FILES.RA, and the
// compaction run on it in process.
class CompactionTest : public ::testing::Test {
 protected:
  // FILES.RA with one named area per name ("" an empty record).
  void WriteAreas(const std::vector<std::string>& names, uint8_t attribute = 0) {
    std::vector<FileAreaRecord> areas(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      areas[i].name = names[i];
      areas[i].attribute = attribute;
    }
    ASSERT_TRUE(WriteFilesRa(t_.Path("FILES.RA"), areas));
  }

  void WriteArea(uint32_t area, const std::vector<FdbHeader>& headers, const std::string& text) {
    ASSERT_TRUE(WriteAreaRaw(t_.Path("FDB"), area, headers, text));
  }

  // Gives the file base the lower and mixed case of a board copied over
  // from DOS, and checks that some name did change.
  void MixCase() {
    ASSERT_TRUE(MixFileBaseCase(t_.Path("FDB"), 7));
    bool respelled = false;
    for (const char* kind : {"HDR", "IDX", "TXT"})
      respelled = respelled || testing::DiskSpelling(t_, AreaFile(kind, 1)) != AreaFile(kind, 1);
    ASSERT_TRUE(respelled);
  }

  std::string AreaFile(const char* kind, uint32_t area) const {
    return std::string("FDB/") + kind + "/FDB" + std::to_string(area) + "." + kind;
  }

  // Runs the compaction; -1 when it returns, else the exit code of its stop.
  int Compact() { return Compact(&t_.files()); }
  int Compact(FileSystem* files) {
    CompactionContext context{files, &io_, &stops_, &t_.screen(), &log_};
    try {
      CompactFileBase(context, t_.Path("FILES.RA"), t_.Path("FDB/"));
    } catch (const testing::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

  // The area's entries, checking on the way that its files obey the packing
  // rules and that the index belongs to the header file.
  // The area's files are found in any case.
  std::vector<Listed> ReadPacked(uint32_t area) {
    const std::string hdr = t_.ReadFile(testing::DiskSpelling(t_, AreaFile("HDR", area)));
    const std::string txt = t_.ReadFile(testing::DiskSpelling(t_, AreaFile("TXT", area)));
    const std::string idx = t_.ReadFile(testing::DiskSpelling(t_, AreaFile("IDX", area)));
    const size_t count = hdr.size() / layout::fdb_header::kRecordSize;
    EXPECT_EQ(hdr.size() % layout::fdb_header::kRecordSize, 0u);
    EXPECT_EQ(idx.size(), count * layout::fdb_index::kRecordSize);
    std::vector<Listed> entries;
    size_t expected_pointer = 0;
    for (size_t i = 0; i < count; ++i) {
      FdbHeader header;
      std::copy_n(hdr.data() + i * header.bytes.size(), header.bytes.size(), header.bytes.data());
      EXPECT_EQ(static_cast<int64_t>(expected_pointer), header.description_pointer());
      size_t end = txt.find('\0', expected_pointer);
      EXPECT_NE(end, std::string::npos) << "description " << i << " has no zero byte";
      if (end == std::string::npos) break;
      entries.emplace_back(header.file_name(), txt.substr(expected_pointer, end - expected_pointer));
      expected_pointer = end + 1;
      if (idx.size() >= (i + 1) * layout::fdb_index::kRecordSize) {
        EXPECT_EQ(0, idx.compare(i * layout::fdb_index::kRecordSize, layout::fdb_index::kRecordSize,
                                 reinterpret_cast<const char*>(MakeIndexRecord(header).bytes.data()),
                                 layout::fdb_index::kRecordSize));
      }
    }
    if (count > 0) {
      EXPECT_EQ(expected_pointer, txt.size()) << "bytes behind the last description";
    }
    return entries;
  }

  // Each of the area's files exists under one spelling only.
  void ExpectOneFilePerName(uint32_t area) {
    for (const char* kind : {"HDR", "IDX", "TXT"}) {
      const std::string file = testing::DiskSpelling(t_, AreaFile(kind, area));
      EXPECT_EQ(testing::CaseVariants(t_, file.substr(0, file.rfind('/')),
                                      file.substr(file.rfind('/') + 1))
                    .size(),
                1u)
          << file;
    }
  }

  // No temporary file or marker is left in the file base.
  void ExpectNoWorkFiles() { EXPECT_FALSE(testing::HasFdbWorkFiles(t_, "FDB")); }

  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  RecordingProblemReport problems_;
  Stops stops_{&t_.screen(), &t_.terminator(), &log_, &problems_};
};

}  // namespace felm

#endif  // FELM_COMPACTION_COMPACTION_TEST_FIXTURE_H_
