#ifndef FELM_LISTS_DESCRIPTION_READER_H_
#define FELM_LISTS_DESCRIPTION_READER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/area_events.h"
#include "lists/list_context.h"
#include "platform/dos_file.h"
#include "radata/fdb.h"

namespace felm {

// Reads one area's header records and descriptions in step: the header file
// record by record, the description file strictly in sequence (never
// seeking back), one whole description per entry. Each description's length
// comes from the difference of two description pointers, so the reader reads
// one header record ahead.
//
// Failed reads leave the pending I/O error, which the caller takes once the
// area is done. A missing description file reads as one that is at its end.
// The first problem with the area's files (a description file that is
// missing, cannot be read or ends before the pointers need) is kept for
// the caller to report; the entries are listed as far as they could be
// read either way.
class DescriptionReader {
 public:
  static constexpr size_t kBufferSize = 8192;

  // The reader tells its problems and stops through `events`; without
  // them it acts on them at once (DirectAreaEvents).
  explicit DescriptionReader(ListRunContext* context, AreaEvents* events = nullptr);

  // Opens the area files without the shared locks. Only while this run
  // holds the board's run lock and no compaction's switch is pending: only
  // a FELM run compacts, under that lock, so no other program switches the
  // files meanwhile; the open saves the lock and the check that the name
  // still names the locked file.
  void SkipSharedLocks() { share_ = ShareMode::kCompatibility; }

  // Opens the files of `area` and reads the first header record. False, with
  // both files closed, when the header file holds no whole record, or when
  // a stop the events returned from ended the area (stopped()).
  bool Open(uint32_t area);
  void Close();

  // True when no header record follows the current one.
  bool HeaderAtEnd() const { return records_read_ >= record_count_; }
  bool TextAtEnd() { return text_.Eof(); }

  // Consumes the current record's description, the next record becoming the
  // current one, and returns the record whose description was read (valid
  // until the next call). REQUIRES: !HeaderAtEnd().
  // Stops the program on a disk that is almost full, and on a pointer that
  // is negative or lower than the current one (an unpacked file base);
  // with events that return from a stop, returns with stopped() set and
  // the entry not to be listed.
  const FdbHeader& ReadWithSuccessor();
  // The same for the last record, whose description runs to the end of the
  // description file.
  const FdbHeader& ReadLast();

  // The used bytes of the description just read: its bytes up to the zero
  // byte that ends it, at most kBufferSize - 1. Never a zero byte: of a
  // description that runs to the end of the file without one, every byte.
  std::string_view used() const { return std::string_view(buffer_.data(), used_); }

  // Notes a problem with `file` (a DOS name) unless one is noted already.
  void NoteProblem(const std::string& file, std::string reason);
  // The file of the first problem since Open, empty when there was none,
  // and the reason in words.
  const std::string& problem_file() const { return problem_file_; }
  const std::string& problem_reason() const { return problem_reason_; }
  const std::string& text_path() const { return text_path_; }
  // Whether a stop ended the area since Open; only events that return from
  // their stops (a recording) ever see it set.
  bool stopped() const { return stopped_; }
  // Where the area's progress, problems and stops go.
  AreaEvents& events() { return *events_; }
  void SetEvents(AreaEvents* events) { events_ = events; }

 private:
  // Reads the free space before the next entry and stops the program when
  // the disk is almost full. Asking the system costs more than the rest of
  // an entry, so a reading far above the limit is trusted for a while.
  void CheckFreeSpace();
  void ReadDescription(int64_t length);
  // How many of the bytes read are text; `followed` when more of the file
  // follows the description.
  static size_t UsedLength(std::string_view bytes, bool followed);
  // A file another run holds locked ends the program (I/O failure), so that
  // no list is made from an area in the middle of its compaction. Returns
  // whether it stopped.
  bool StopWhenLocked(const std::string& path);

  ListRunContext* context_;
  DirectAreaEvents direct_events_;
  AreaEvents* events_;
  ShareMode share_ = ShareMode::kDenyWrite;
  DosFile header_;
  DosFile text_;
  std::string text_path_;
  std::array<FdbHeader, 2> records_{};
  size_t current_ = 0;
  int64_t record_count_ = 0;
  int64_t records_read_ = 0;
  std::array<char, kBufferSize> buffer_{};
  size_t used_ = 0;
  // Entries left before the free space must be read again (see
  // CheckFreeSpace).
  int trusted_entries_ = 0;
  std::string problem_file_;
  std::string problem_reason_;
  bool stopped_ = false;
};

}  // namespace felm

#endif  // FELM_LISTS_DESCRIPTION_READER_H_
