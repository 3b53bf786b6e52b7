#include "lists/list_file.h"

#include "platform/dos_errors.h"
#include "support/text.h"

namespace felm {

ListFile::ListFile(FileSystem* files, IoStatus* io, std::string target, std::string_view suffix)
    : files_(files), io_(io), target_(BeforeZero(target)), file_(files, io) {
  // Cut at a zero byte first: the host would end both names there, and the
  // temporary file would be the list itself.
  file_.Assign(target_ + std::string(suffix));
}

ListFile::~ListFile() {
  if (state_ == State::kWriting) Discard();
}

template <typename Op>
void ListFile::Guarded(Op op) {
  int earlier = io_->Take();
  op();
  int mine = io_->Take();
  if (failure_ == 0) failure_ = mine;
  io_->Fail(earlier);
}

void ListFile::Create() {
  state_ = State::kWriting;
  failure_ = 0;
  Guarded([this] { file_.Rewrite(); });
}

void ListFile::WriteLine(std::string_view text) {
  // Once a write has failed the list is lost anyway; skipping the rest
  // saves the work.
  if (failure_ != 0) return;
  Guarded([this, text] {
    file_.WriteBlock(text.data(), text.size());
    file_.WriteBlock("\r\n", 2);
  });
}

void ListFile::WriteBytes(std::string_view bytes) {
  if (failure_ != 0) return;
  Guarded([this, bytes] { file_.WriteBlock(bytes.data(), bytes.size()); });
}

int ListFile::Publish() {
  if (state_ == State::kPublished) return 0;
  if (state_ == State::kDiscarded) return failure_ != 0 ? failure_ : dos::kFileNotOpen;
  if (file_.is_open()) Guarded([this] { file_.Close(); });
  if (failure_ == 0) failure_ = files_->Replace(file_.name(), target_);
  if (failure_ != 0) {
    Discard();
    return failure_;
  }
  state_ = State::kPublished;
  return 0;
}

void ListFile::Discard() {
  if (state_ != State::kWriting) return;
  state_ = State::kDiscarded;
  if (file_.is_open()) {
    int earlier = io_->Take();
    file_.Close();
    io_->Take();
    io_->Fail(earlier);
  }
  // Nothing may be left behind, whatever became of the writes; a file that
  // was never created is simply not found.
  files_->Delete(file_.name());
}

}  // namespace felm
