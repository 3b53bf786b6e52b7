#include "lists/list_file.h"

#include <optional>

#include "platform/dos_errors.h"
#include "platform/resource_failure.h"
#include "support/text.h"

namespace felm {

namespace {

// Leftovers of a killed run with the same process id take the next names.
constexpr int kTemporaryNameTries = 100;

// ".<name>.<tag>.tmp" in the directory of `target` (a DOS or host name).
std::string TemporaryName(const std::string& target, const std::string& tag) {
  size_t cut = target.find_last_of("\\/:");
  size_t base = cut == std::string::npos ? 0 : cut + 1;
  return target.substr(0, base) + "." + target.substr(base) + "." + tag + ".tmp";
}

}  // namespace

ListFile::ListFile(FileSystem* files, IoStatus* /*shared*/, std::string target,
                   std::string_view tag)
    : files_(files), target_(BeforeZero(target)), tag_(tag), file_(files, &io_) {
  // Cut at a zero byte first: the host would end the name there, and the
  // temporary file could be the list itself.
  file_.Assign(TemporaryName(target_, tag_));
}

ListFile::~ListFile() {
  if (state_ == State::kWriting) Discard();
}

template <typename Op>
void ListFile::Guarded(Op op) {
  op();
  int mine = io_.Take();
  if (failure_ == 0) failure_ = mine;
}

void ListFile::Create() {
  state_ = State::kWriting;
  failure_ = 0;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::string tag = attempt == 0 ? tag_ : tag_ + "-" + std::to_string(attempt);
    file_.Assign(TemporaryName(target_, tag));
    file_.WriteBehind();
    file_.CreateNew();
    int code = io_.Take();
    if (code != dos::kFileExists) {
      failure_ = code;
      created_ = code == 0;
      return;
    }
  }
  failure_ = dos::kFileExists;
}

void ListFile::WriteLine(std::string_view text) {
  if (copy_) {
    copy_->Append(text);
    copy_->Append("\r\n");
  }
  // Once a write has failed the list is lost anyway; skipping the rest
  // saves the work.
  if (failure_ != 0) return;
  Guarded([this, text] {
    file_.WriteBlock(text.data(), text.size());
    file_.WriteBlock("\r\n", 2);
  });
}

void ListFile::WriteLines(std::string_view lines) {
  if (copy_) copy_->Append(lines);
  WriteBytes(lines);
}

void ListFile::WriteBytes(std::string_view bytes) {
  if (failure_ != 0) return;
  Guarded([this, bytes] { file_.WriteBlock(bytes.data(), bytes.size()); });
}

void ListFile::WriteAt(int64_t position, std::string_view bytes) {
  if (failure_ != 0) return;
  Guarded([this, position, bytes] {
    int64_t end = file_.Size();
    file_.Seek(position);
    file_.WriteBlock(bytes.data(), bytes.size());
    file_.Seek(end);
  });
}

int ListFile::Publish() {
  if (state_ == State::kPublished) return 0;
  if (state_ == State::kDiscarded) return failure_ != 0 ? failure_ : dos::kFileNotOpen;
  if (file_.is_open()) Guarded([this] { file_.Close(); });
  // A list written while a host operation failed for want of a resource
  // may lack what could not be opened: it is not published.
  if (failure_ == 0) {
    if (std::optional<ResourceFailure> failure = NotedResourceFailure()) failure_ = failure->code;
  }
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
    file_.Close();
    io_.Take();
  }
  // Nothing of ours may be left behind, whatever became of the writes; a
  // name that was taken by someone else is left alone.
  if (created_) files_->Delete(file_.name());
  created_ = false;
}

}  // namespace felm
