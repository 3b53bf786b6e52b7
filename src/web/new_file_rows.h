#ifndef FELM_WEB_NEW_FILE_ROWS_H_
#define FELM_WEB_NEW_FILE_ROWS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "support/dates.h"

namespace felm {

// The rows of the new-files pages, as the pass finds the new files, handed
// back newest first (rows of the same date in the order they came), the
// order of the pages. A board may have hundreds of thousands of new files
// (every file is new without NEW_DAYS), so memory holds at most
// `memory_budget` bytes of rows: each time that fills, the rows are sorted
// and go out as one run to a work file, and the runs are merged as they are
// read back, each through a small buffer, in long sequential reads.
class NewFileRows {
 public:
  // `work` receives the work file `name` when the rows outgrow the budget
  // (null: they all stay in memory).
  NewFileRows(DirectoryHandle* work, std::string name, size_t memory_budget = 2 * 1024 * 1024);
  ~NewFileRows();
  NewFileRows(const NewFileRows&) = delete;
  NewFileRows& operator=(const NewFileRows&) = delete;

  // REQUIRES: Sort has not been called.
  void Add(DosDateTime date, std::string_view row);
  size_t size() const { return count_; }

  // Ends the adding. Returns 0 or the work file's failure.
  int Sort();
  // The next row in the pages' order; false at the end or on a failure
  // (then Finish tells it).
  bool Next(DosDateTime* date, std::string* row);

  // Closes and removes the work file. Returns 0 or the first failure.
  int Finish();

 private:
  struct Pending {
    DosDateTime date = 0;
    uint32_t length = 0;
    size_t at = 0;  // in text_
  };
  // A sorted run in the work file, read through its own buffer.
  struct Run {
    uint64_t next = 0;  // the work file's next byte to read for it
    uint64_t end = 0;
    std::string buffer;
    size_t used = 0;    // bytes of `buffer` handed out
    DosDateTime date = 0;  // its head row's
    uint32_t length = 0;
  };
  void SortPending();
  int SpillPending();
  // Reads run `r`'s next row's head into its date and length; false at
  // its end or on a failure.
  bool LoadHead(Run& run);
  // Makes `size` bytes of the run available at buffer.data() + used.
  bool Fill(Run& run, size_t size);
  void Keep(int code) {
    if (failure_ == 0) failure_ = code;
  }

  DirectoryHandle* work_;
  std::string name_;
  size_t budget_;
  size_t count_ = 0;
  std::vector<Pending> pending_;  // the rows since the last spill
  std::string text_;
  size_t next_pending_ = 0;  // reading back without a work file
  uint64_t spilled_ = 0;     // bytes in the work file
  std::unique_ptr<FileHandle> file_;
  std::vector<Run> runs_;
  size_t read_size_ = 0;
  // The runs by their head rows: newest first, the earlier run first.
  struct Later {
    const std::vector<Run>* runs;
    bool operator()(size_t a, size_t b) const;
  };
  std::priority_queue<size_t, std::vector<size_t>, Later> heads_{Later{&runs_}};
  int failure_ = 0;
};

}  // namespace felm

#endif  // FELM_WEB_NEW_FILE_ROWS_H_
