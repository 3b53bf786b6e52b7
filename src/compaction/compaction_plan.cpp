/*
 * Works out what a compaction would do to each area, with all files opened for reading.
 * PlanFileBaseCompaction checks the file base, learns the spellings of the area files, then goes
 * through the area list and gives each area to be compacted to a planner of its own. The planner
 * opens the header, index and description files, goes through the headers once and returns its
 * findings. The handles share one I/O status in the context, which is why a Check follows the file
 * calls so closely.
 */
#include "compaction/compaction_plan.h"

#include <cstring>

#include "compaction/area_compactor.h"
#include "compaction/compact_file_base.h"
#include "compaction/description_window.h"
#include "platform/dos_file.h"
#include "radata/fdb.h"
#include "radata/fdb_spellings.h"
#include "radata/fdb_switch.h"
#include "radata/file_base_location.h"
#include "radata/files_ra.h"
#include "radata/layout.h"
#include "support/file_helpers.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;
namespace idx = layout::fdb_index;

// Reads one area's files as AreaCompactor does, without its locks and
// without creating the files that are missing.
class AreaPlanner {
 public:
  AreaPlanner(CompactionContext* context, const FdbWorkFiles* names, uint32_t area)
      : context_(context),
        names_(names),
        header_(context->files, context->io),
        index_(context->files, context->io),
        text_(context->files, context->io) {
    plan_.area = area;
  }

  AreaCompactionPlan Run(const std::string& name) {
    plan_.name = name;
    int64_t header_size = Open(header_, FdbKind::kHeader);
    int64_t index_size = Open(index_, FdbKind::kIndex);
    plan_.text_bytes = Open(text_, FdbKind::kText);
    // One whole record and three more bytes give 3 torn bytes and 1 entry; the walk then reads
    // whole records only.
    plan_.torn_bytes = header_size % static_cast<int64_t>(hdr::kRecordSize);
    plan_.entries = header_size / static_cast<int64_t>(hdr::kRecordSize);
    // An index of the wrong size is wrong already, and Walk then compares none of its records. A
    // missing index counts as size 0, which fits an area without entries.
    bool index_same = index_size == plan_.entries * static_cast<int64_t>(idx::kRecordSize);
    Walk(&index_same);
    // A wrong index in an area that is rewritten anyway is not reported on its own.
    plan_.index_rebuilt = !plan_.rewrite && !index_same;
    for (DosFile* file : {&header_, &index_, &text_}) {
      if (!file->is_open()) continue;
      file->Close();
      context_->Check(file->name());
    }
    return plan_;
  }

 private:
  // The file's size; 0 for a missing file, which the compaction creates.
  int64_t Open(DosFile& file, FdbKind kind) {
    // The name is set even for a missing file, because the test below takes it from the handle.
    file.Assign(names_->AreaFile(kind, plan_.area));
    if (!IsPlainFile(*context_->files, file.name())) {
      plan_.files_missing = true;
      return 0;
    }
    file.RefuseLinks();
    file.Reset(OpenMode::kRead);
    context_->Check(file.name());
    int64_t size = file.Size();
    context_->Check(file.name());
    return size;
  }

  // Every entry in header order: what the rewrite would keep and where,
  // and whether the first pass would find the area as the compaction
  // leaves it (the same test, entry by entry).
  void Walk(bool* index_same) {
    DescriptionWindow window(context_, &text_, plan_.text_bytes);
    int64_t in_place = 0;  // where the next description stands in a packed file
    int64_t after = 0;     // where the rewrite puts the next description
    bool packed = true;
    FdbHeader record;
    for (int64_t i = 0; i < plan_.entries; ++i) {
      header_.ReadRecord(record.bytes.data(), record.bytes.size());
      context_->Check(header_.name());
      // The index file is read in step with the headers. After the first difference it is not read
      // again, so the two files need not stay in step.
      if (*index_same) *index_same = IndexRecordMatches(record);
      const int64_t pointer = record.description_pointer();
      // A pointer equal to the file's size is an empty description. One outside the file counts as
      // length 0 and still gets a zero byte in the new file.
      const bool valid = pointer >= 0 && pointer <= plan_.text_bytes;
      // Tested before removed entries are skipped, so that they are judged too. Once false, packed
      // stays false and in_place stops growing.
      if (packed && !StaysInPlace(record, in_place, plan_.text_bytes)) packed = false;
      if (IsRemovedEntry(record)) {
        ++plan_.removed;
        continue;
      }
      const int64_t length = valid && text_.is_open() ? window.Take(pointer, nullptr) : 0;
      if (packed) in_place += length + 1;
      // With three-letter descriptions at 0, 4, 8 and 12 and the second entry removed, the third
      // goes from 8 to 4 and the fourth from 12 to 8: two moved, and after ends at 12.
      if (pointer != after) ++plan_.moved;
      after += length + 1;
    }
    // Bytes behind the last description would be listed as part of it.
    plan_.rewrite = !packed || (plan_.entries > 0 && in_place != plan_.text_bytes);
    // Can exceed the present size: a lone description of 3 bytes without its zero byte gives 4.
    plan_.text_bytes_after = after;
    // Without a rewrite the descriptions stay where they are, whatever the loop counted.
    if (!plan_.rewrite) plan_.moved = 0;
  }

  // Reads the next index record and compares it with the one made from the header record; a short
  // read counts as a difference. Each call moves the index file on, so the calls must follow
  // header order.
  bool IndexRecordMatches(const FdbHeader& record) {
    if (!index_.is_open()) return false;
    FdbIndex expected = MakeIndexRecord(record);
    uint8_t stored[idx::kRecordSize];
    size_t got = index_.ReadBlock(stored, sizeof stored);
    context_->Check(index_.name());
    return got == sizeof stored &&
           std::memcmp(stored, expected.bytes.data(), sizeof stored) == 0;
  }

  CompactionContext* context_;
  const FdbWorkFiles* names_;
  DosFile header_, index_, text_;
  AreaCompactionPlan plan_;
};

}  // namespace

int64_t FileBaseCompactionPlan::removed() const {
  int64_t sum = 0;
  for (const AreaCompactionPlan& area : changed) sum += area.removed;
  return sum;
}

int64_t FileBaseCompactionPlan::moved() const {
  int64_t sum = 0;
  for (const AreaCompactionPlan& area : changed) sum += area.moved;
  return sum;
}

// Counts rewritten areas only, since the others keep their description file. An area whose last
// description gains its zero byte can lower the sum.
int64_t FileBaseCompactionPlan::bytes_freed() const {
  int64_t sum = 0;
  for (const AreaCompactionPlan& area : changed)
    if (area.rewrite) sum += area.text_bytes - area.text_bytes_after;
  return sum;
}

FileBaseCompactionPlan PlanFileBaseCompaction(CompactionContext& context,
                                              const std::string& files_ra_path,
                                              const std::string& file_base_directory) {
  const std::string files_ra = Cut(files_ra_path, kPathCapacity);
  const std::string base = AddBackslash(Cut(file_base_directory, kPathCapacity));
  CheckFileBase(*context.files, files_ra, base, *context.stops);
  FdbWorkFiles names(base);
  FileBaseCompactionPlan plan;
  plan.unfinished_switch = IsPlainFile(*context.files, names.Marker());
  // The area files under the spellings the compaction will use.
  FdbSpellings spellings;
  std::string unlisted;
  // Puts the result of the listing into the shared status, where the Check after it finds it.
  context.io->Fail(spellings.Read(*context.files, names, &unlisted));
  context.Check(unlisted);
  // Must come before the first planner, which asks names for the area files.
  names.UseSpellings(&spellings);

  DosFile areas(context.files, context.io);
  areas.Assign(files_ra);
  areas.Reset(OpenMode::kRead);
  context.Check(files_ra);
  FileAreaRecord record;
  // The number goes up for skipped records too, because it is the record's position that names the
  // area's files.
  for (uint32_t area = 1; ReadFileArea(areas, &record); ++area) {
    if (!IsCompactedArea(record)) continue;
    ++plan.areas;
    // Counted as an area but not planned: the figures stay 0 and add nothing to the sums.
    if (const FdbSpellings::Doubled* doubled = spellings.DoubledFile(area)) {
      AreaCompactionPlan left;
      left.area = area;
      left.name = record.name;
      left.left_alone = doubled->first + " and " + doubled->second + " are one DOS name";
      plan.changed.push_back(left);
      continue;
    }
    // A new planner for each area, because its counts only ever add up.
    AreaCompactionPlan planned = AreaPlanner(&context, &names, area).Run(record.name);
    if (planned.changes()) plan.changed.push_back(planned);
  }
  // A short last record ends the reading; the compaction ignores it too.
  context.io->Take();
  areas.Close();
  context.Check(files_ra);
  return plan;
}

}  // namespace felm
