/*
 * Turns one area's records into list text and passes the same entries on to the feed and the site.
 * The reader supplies each record with its description text, the entry writers format it, and the
 * figures they gather in the shared AreaOutput end up in the totals boxes and the run totals.
 * Stops and problems go out through the reader's events, which may act at once or only record.
 */
#include "lists/area_block.h"

#include "lists/comment_entry.h"
#include "lists/file_entry.h"
#include "support/text.h"

namespace felm {

namespace {

void WriteEntry(AreaOutput& out, const FdbHeader& record, std::string_view used) {
  if (record.file_name().empty()) {
    WriteCommentEntry(*out.allfiles, used, out.pending, out.line);
  } else {
    // The entry writer's counters show where the entry went. If listed.files goes from 4 to 5
    // while fresh.files stays at 2, the site gets the entry as not new and the feed gets nothing.
    int64_t fresh_before = out.fresh.files;
    int64_t listed_before = out.listed.files;
    WriteFileEntry(out, record, used);
    bool is_new = out.fresh.files != fresh_before;
    // The feed takes exactly the entries the newfiles list took, the site
    // those of the allfiles list.
    if (out.feed != nullptr && is_new) out.feed->AddEntry(out.area, out.area_name, record, used);
    if (out.site != nullptr && out.listed.files != listed_before)
      out.site->AddEntry(record, used, is_new);
  }
}

void AddTo(ListTotals& run, const ListTotals& area) {
  run.files += area.files;
  run.bytes += area.bytes;
}

// Closes the area's files but leaves the pending I/O code in place, since the caller deals with
// what a cut area leaves.
AreaEnd Cut(DescriptionReader& reader, AreaEnd end) {
  reader.Close();
  return end;
}

}  // namespace

AreaEnd WriteAreaBlock(ListRunContext& context, RunLists& lists, uint32_t area,
                       const std::string& area_name, AreaOutput& out, DescriptionReader& reader) {
  out.allfiles = lists.allfiles;
  out.newfiles = lists.newfiles;
  out.feed = lists.feed;
  out.site = lists.site;
  out.StartArea(area, area_name);
  if (!reader.Open(area)) {
    if (reader.stopped()) return AreaEnd::kStopped;
    context.io->Take();
    if (!reader.problem_file().empty())
      reader.events().Unreadable(reader.problem_file(), reader.problem_reason());
    return AreaEnd::kWhole;
  }
  WriteAreaHeaderBox(*out.allfiles, area, out.area_name);
  if (out.site != nullptr) out.site->AreaStarts(area, out.area_name);
  reader.events().ShowProgress(area, out.area_name);

  AreaEvents& events = reader.events();
  // HeaderAtEnd turns true with one record still unwritten, the one ReadLast fetches below.
  while (!reader.HeaderAtEnd() && !reader.TextAtEnd()) {
    const FdbHeader& entry = reader.ReadWithSuccessor();
    // A recording's stop returns here, so the entry must not be written after it.
    if (reader.stopped()) return Cut(reader, AreaEnd::kStopped);
    WriteEntry(out, entry, reader.used());
    if (events.GiveUpArea()) return Cut(reader, AreaEnd::kGivenUp);
  }
  // When the description file ended first, the remaining records are not
  // listed.
  if (reader.HeaderAtEnd()) {
    const FdbHeader& entry = reader.ReadLast();
    if (reader.stopped()) return Cut(reader, AreaEnd::kStopped);
    WriteEntry(out, entry, reader.used());
  } else {
    reader.NoteProblem(reader.text_path(), "ends before the header's description pointers need");
  }
  reader.Close();
  context.io->Take();
  if (!reader.problem_file().empty())
    reader.events().Unreadable(reader.problem_file(), reader.problem_reason());

  if (out.site != nullptr) out.site->AreaEnds();
  bool show_kb = out.settings->show_size_kb;
  // Added only once the area is whole: an area cut short returns earlier and leaves the run totals
  // untouched.
  AddTo(lists.allfiles_totals, out.listed);
  WriteAreaTotalsBox(*out.allfiles, out.listed, show_kb);
  if (out.newfiles != nullptr && out.fresh.files > 0) {
    AddTo(lists.newfiles_totals, out.fresh);
    WriteAreaTotalsBox(*out.newfiles, out.fresh, show_kb);
  }
  return AreaEnd::kWhole;
}

}  // namespace felm
