#ifndef FELM_LISTS_ENTRY_COPY_H_
#define FELM_LISTS_ENTRY_COPY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lists/listed_area.h"
#include "radata/fdb.h"

namespace felm {

// Another form of the listing written in the same pass that takes the
// file entries themselves rather than the list's lines (the web site):
// which areas come, where each begins and ends, and every file entry the
// allfiles list takes. Calls come in list order, one area at a time.
class EntryRecording;

class EntryCopy {
 public:
  virtual ~EntryCopy() = default;
  // Before the first area: the areas the pass will try, in list order.
  virtual void AreasToCome(const std::vector<ListedArea>& areas) = 0;
  // The area's header file opened: its entries follow.
  virtual void AreaStarts(uint32_t area, std::string_view area_name) = 0;
  // A file entry of the allfiles list; `used` is its description's bytes
  // and `is_new` tells whether the newfiles list took it too.
  virtual void AddEntry(const FdbHeader& record, std::string_view used, bool is_new) = 0;
  virtual void AreaEnds() = 0;
  // A recording of the calls of areas formatted ahead of their turn on
  // another thread, in the copy's own form, for the copy to take whole in
  // the areas' turn. Safe on any thread.
  virtual std::unique_ptr<EntryRecording> NewRecording() const = 0;
};

// The area calls of an EntryCopy (AreaStarts, AddEntry, AreaEnds), kept
// until their turn, when the copy that made the recording takes them.
class EntryRecording {
 public:
  virtual ~EntryRecording() = default;
  virtual void AreaStarts(uint32_t area, std::string_view area_name) = 0;
  virtual void AddEntry(const FdbHeader& record, std::string_view used, bool is_new) = 0;
  virtual void AreaEnds() = 0;

  // Where the recording stands, to cut it back there (Truncate).
  struct Point {
    size_t calls = 0;
    size_t bytes = 0;
  };
  virtual Point Now() const = 0;
  virtual void Truncate(Point point) = 0;
  // What the recording holds, in bytes.
  virtual size_t Size() const = 0;
  // Gives the copy every call recorded, as if it had taken them itself
  // now; the recording is empty after.
  // REQUIRES: on the thread that gives the copy its calls.
  virtual void HandOver() = 0;
  virtual void Clear() = 0;
};

}  // namespace felm

#endif  // FELM_LISTS_ENTRY_COPY_H_
