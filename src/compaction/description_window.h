#ifndef FELM_COMPACTION_DESCRIPTION_WINDOW_H_
#define FELM_COMPACTION_DESCRIPTION_WINDOW_H_

#include <cstdint>
#include <vector>

#include "compaction/compaction_context.h"
#include "platform/dos_file.h"

namespace felm {

// Reads descriptions out of an area's old description file. A description
// runs from its pointer to the first zero byte or the end of the file, and
// is passed on whole however long it is. The window keeps the bytes last
// read, so descriptions that stand in header order (a packed or nearly
// packed file) are read front to back without seeking; the file is
// positioned again only for a description outside the window.
class DescriptionWindow {
 public:
  static constexpr size_t kWindowSize = 64 * 1024;

  // `file` is the open description file of `size` bytes.
  DescriptionWindow(CompactionContext* context, DosFile* file, int64_t size);

  // Passes the description at `pointer` (0 <= pointer <= size) to `out`,
  // without its zero byte, when `out` is not null; returns its length.
  int64_t Take(int64_t pointer, DosFile* out);

 private:
  // Fills the window with the bytes from `position` on.
  void Load(int64_t position);

  CompactionContext* context_;
  DosFile* file_;
  int64_t size_;
  std::vector<char> window_;
  int64_t start_ = 0;
  size_t length_ = 0;
};

}  // namespace felm

#endif  // FELM_COMPACTION_DESCRIPTION_WINDOW_H_
