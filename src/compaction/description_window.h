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
// A description file of up to kWholeSize bytes (nearly every area's) is
// read whole, in one read, the first time a description is taken. A larger
// one is read through windows: descriptions mostly stand in header order (a
// packed or nearly packed file), so a large window reads the file front to
// back without seeking; those that stand elsewhere (edited ones, moved to
// the end) are read through a window of their own on a second handle, so
// that they do not throw the large window away.
class DescriptionWindow {
 public:
  static constexpr int64_t kWholeSize = 16 << 20;
  static constexpr size_t kStreamSize = 64 * 1024;
  // As large as the file's read buffer, so that a read goes straight into
  // the window.
  static constexpr size_t kJumpSize = 64 * 1024;

  // `file` is the open description file of `size` bytes. `whole` holds a
  // file read whole; it is kept from area to area, so that its memory is
  // not taken and given back for every one.
  // `whole` may be null: the window then keeps its own.
  DescriptionWindow(CompactionContext* context, DosFile* file, int64_t size,
                    std::vector<char>* whole = nullptr);

  // Passes the description at `pointer` (0 <= pointer <= size) to `out`,
  // without its zero byte, when `out` is not null; returns its length.
  int64_t Take(int64_t pointer, DosFile* out) { return Pass(pointer, out, false); }
  // As Take, and the zero byte that ends the description follows it to
  // `out` (one is added where the file's end ends it): in one write with
  // the text where the zero stands in the window. REQUIRES: `out` is not null.
  int64_t TakeTerminated(int64_t pointer, DosFile* out) { return Pass(pointer, out, true); }

 private:
  struct Window {
    DosFile* file = nullptr;
    std::vector<char>* bytes = nullptr;
    std::vector<char> own;
    int64_t start = 0;
    size_t length = 0;
    int64_t end() const { return start + static_cast<int64_t>(length); }
    bool Holds(int64_t p) const { return length > 0 && p >= start && p < end(); }
  };

  int64_t Pass(int64_t pointer, DosFile* out, bool terminated);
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
