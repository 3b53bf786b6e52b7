#include "compaction/compact_file_base.h"

#include <algorithm>
#include <vector>

#include "compaction/area_compactor.h"
#include "platform/dos_file.h"
#include "radata/fdb_spellings.h"
#include "radata/fdb_switch.h"
#include "radata/file_base_lock.h"
#include "radata/file_base_location.h"
#include "radata/files_ra.h"
#include "radata/layout.h"
#include "support/file_helpers.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

namespace area_layout = layout::files_ra;

constexpr int64_t kBlockRecords = 256;
constexpr uint8_t kAreaSkipped = 0x08;

void ShowProgress(Screen& screen, uint32_t area, const std::string& name) {
  // Blanks through FastWrite: the plain output of a cron run drops them.
  screen.FastWrite(8, 11, 7, std::string(79, ' '));
  screen.GotoXY(1, 11);
  screen.WriteLine(AreaProgressText(area, name));
}

// The board's other programs see one DOS name for both files, and either
// could be the one they use: neither is touched.
bool LeaveDoubledArea(CompactionContext& context, const FdbSpellings& spellings, uint32_t area) {
  const FdbSpellings::Doubled* doubled = spellings.DoubledFile(area);
  if (doubled == nullptr) return false;
  context.Warn(doubled->first + " and " + doubled->second + " are one DOS name, area " +
               NumberText(area) + " not compressed");
  return true;
}

void CompactArea(CompactionContext& context, const FdbWorkFiles& names,
                 const FdbSpellings& spellings, CompactionBatch& batch,
                 std::vector<char>& text_buffer, uint32_t area, const uint8_t* record) {
  FileAreaRecord decoded = DecodeFileArea(record);
  if (!IsCompactedArea(decoded)) return;
  ShowProgress(*context.screen, area, decoded.name);
  if (LeaveDoubledArea(context, spellings, area)) return;
  AreaCompactor(&context, &names, &batch, &text_buffer, area).Run();
}

void ReadSpellings(CompactionContext& context, const FdbWorkFiles& names,
                   FdbSpellings* spellings) {
  std::string directory;
  context.io->Fail(spellings->Read(*context.files, names, &directory));
  context.Check(directory);
}

}  // namespace

bool IsCompactedArea(const FileAreaRecord& area) {
  return !area.name.empty() && (area.attribute & kAreaSkipped) == 0;
}

std::string AreaProgressText(uint32_t area, const std::string& name) {
  // Right-aligned in three columns; wider numbers take more.
  std::string number = NumberText(area);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return "Area # " + number + " - " + name;
}

void CompactFileBase(CompactionContext& context, const std::string& files_ra_path,
                     const std::string& file_base_directory) {
  const std::string files_ra = Cut(files_ra_path, kPathCapacity);
  const std::string base = AddBackslash(Cut(file_base_directory, kPathCapacity));
  CheckFileBase(*context.files, files_ra, base, *context.stops);
  FdbWorkFiles names(base);
  // Two boards can name one file base, and a run may go on without its
  // board's run lock: the lock in the file base keeps a second compaction
  // from deleting or switching this one's work files.
  FileBaseLock lock;
  if (!lock.Take(*context.files, *context.stops, names, "The file base is not compressed")) return;
  RecoverInterruptedSwitch(*context.files, *context.io, *context.stops, base, &lock);
  RemoveLeftoverWorkFiles(*context.files, *context.io, *context.stops, names);
  // Every area file is opened and replaced under its own spelling.
  FdbSpellings spellings;
  ReadSpellings(context, names, &spellings);
  names.UseSpellings(&spellings);
  CompactionBatch batch(&context, &names);
  // A stop (a failed write, a full disk or file-size limit) leaves no new
  // files behind that no marker speaks for.
  context.stops->SetCleanup([&batch] { batch.RemoveUnswitchedWorkFiles(); });
  std::vector<char> text_buffer;

  DosFile areas(context.files, context.io);
  areas.Assign(files_ra);
  areas.Reset(OpenMode::kRead, ShareMode::kDenyWrite);
  context.Check(files_ra);
  const int64_t count = RecordCount(areas, area_layout::kRecordSize, *context.io);
  context.Check(files_ra);
  std::vector<uint8_t> block;
  uint32_t area = 0;
  for (int64_t done = 0; done < count;) {
    const int64_t records = std::min(kBlockRecords, count - done);
    block.resize(static_cast<size_t>(records) * area_layout::kRecordSize);
    areas.ReadRecord(block.data(), block.size());
    context.Check(files_ra);
    for (int64_t i = 0; i < records; ++i) {
      CompactArea(context, names, spellings, batch, text_buffer, ++area,
                  block.data() + i * area_layout::kRecordSize);
    }
    done += records;
  }
  batch.Finish();
  context.stops->ClearCleanup();
  areas.Close();
  context.Check(files_ra);
}

}  // namespace felm
