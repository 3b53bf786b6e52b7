#ifndef FELM_LISTS_LIST_FILE_H_
#define FELM_LISTS_LIST_FILE_H_

#include <string>
#include <string_view>

#include "lists/list_copy.h"
#include "lists/list_output.h"
#include "platform/dos_file.h"
#include "platform/file_system.h"
#include "platform/io_status.h"

namespace felm {

// A list being written. The text goes into a temporary file beside the
// list's own name and takes the list's name only when the list is
// complete, so that a run that stops half-way, or whose writes fail, leaves
// the previous list in place. The temporary name is hidden and unique per
// run and list (".ALLFILES.TXT.<tag>.tmp", a name no DOS list can have),
// and the file is created new: a file or link already at that name is
// never written through, and never removed.
//
// Failures of the list's own writes are kept apart from the shared pending
// I/O error. The board's files (descriptions, header and footer files)
// leave their codes pending as the run's conventions ask, and a pending code
// makes text writes do nothing; a list that went silent that way would be
// published short without anyone noticing. So the list's file keeps its
// codes in a status of its own: the shared code is never looked at nor
// changed, each operation's code goes into failure(), and a list whose
// failure() is not 0 is never published. That also lets a thread of its own
// write the list while the run goes on with the shared code.
class ListFile : public ListOutput {
 public:
  // `tag` makes the temporary name unique: the run's process id and a
  // letter for the list, so that the two lists of a run stay apart even
  // when both have the same name.
  // `shared` is the run's pending I/O error, which the list leaves alone.
  ListFile(FileSystem* files, IoStatus* shared, std::string target, std::string_view tag);
  ~ListFile() override;  // discards an unpublished list
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // Creates the temporary file under the first free temporary name.
  void Create();
  void WriteLine(std::string_view text) override;
  void WriteLines(std::string_view lines) override;
  // Raw bytes without a line end (the viewer prefix). They are not part of
  // the list's text, so a copy does not get them.
  void WriteBytes(std::string_view bytes);

  // Every line written from now on also goes to `copy` (null: none).
  void SetCopy(ListCopy* copy) { copy_ = copy; }
  void AreasToCome(const std::vector<AreaTitle>& areas) override {
    if (copy_) copy_->AreasToCome(areas);
  }
  void AreaBlockStarts(uint32_t area, std::string_view area_name) override {
    if (copy_) copy_->AreaBlockStarts(area, area_name);
  }
  void AreaBlocksEnd() override {
    if (copy_) copy_->AreaBlocksEnd();
  }
  // Writes `bytes` over what the list holds at `position` (room kept
  // earlier), leaving the end of the list where it was.
  void WriteAt(int64_t position, std::string_view bytes);

  // Closes the temporary file and, when every write succeeded, renames it
  // over the target. Returns 0, or the first failure's code (the temporary
  // file is then removed and the target left as it was).
  int Publish();
  // Closes and removes the temporary file; the target is left alone.
  // Safe to call more than once.
  void Discard();

  const std::string& target() const { return target_; }
  const std::string& temp_name() const { return file_.name(); }
  // The first failure of this list's own operations, 0 when none.
  int failure() const { return failure_; }

 private:
  // Runs one operation on the list file and keeps the code it left.
  template <typename Op>
  void Guarded(Op op);

  FileSystem* files_;
  IoStatus io_;  // the list file's own codes
  std::string target_;
  std::string tag_;
  DosFile file_;
  ListCopy* copy_ = nullptr;
  bool created_ = false;  // the temporary file is ours to remove
  int failure_ = 0;
  enum class State { kWriting, kPublished, kDiscarded };
  State state_ = State::kWriting;
};

}  // namespace felm

#endif  // FELM_LISTS_LIST_FILE_H_
