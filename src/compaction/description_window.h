#ifndef FELM_COMPACTION_DESCRIPTION_WINDOW_H_
#define FELM_COMPACTION_DESCRIPTION_WINDOW_H_

#include <cstdint>
#include <vector>

#include "compaction/compaction_context.h"
#include "platform/dos_file.h"

namespace felm {

// Reads descriptions out of an area's old description file. A description
// runs from its pointer to the first zero byte or the end of the file, and
// is passed on whole however long it is.
//
// Descriptions mostly stand in header order (a packed or nearly packed
// file), so a large window reads the file front to back without seeking.
// Those that stand elsewhere (edited ones, moved to the end) are read
// through a small window of their own on a second handle, so that they do
// not throw the large window away.
class DescriptionWindow {
 public:
  static constexpr size_t kStreamSize = 64 * 1024;
  static constexpr size_t kJumpSize = 4096;

  // `file` is the open description file of `size` bytes.
  DescriptionWindow(CompactionContext* context, DosFile* file, int64_t size);

  // Passes the description at `pointer` (0 <= pointer <= size) to `out`,
  // without its zero byte, when `out` is not null; returns its length.
  int64_t Take(int64_t pointer, DosFile* out);

 private:
  struct Window {
    DosFile* file = nullptr;
    std::vector<char> bytes;
    int64_t start = 0;
    size_t length = 0;
    int64_t end() const { return start + static_cast<int64_t>(length); }
    bool Holds(int64_t p) const { return length > 0 && p >= start && p < end(); }
  };

  Window& Choose(int64_t pointer);
  // Fills the window with the bytes from `position` on.
  void Load(Window& window, int64_t position);

  CompactionContext* context_;
  int64_t size_;
  DosFile side_file_;
  Window stream_;
  Window side_;
};

}  // namespace felm

#endif  // FELM_COMPACTION_DESCRIPTION_WINDOW_H_
