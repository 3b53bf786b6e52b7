/*
 * Gathers a file's bytes in a buffer and writes them out when it is full or the file is closed.
 */
#include "web/site_file.h"

namespace felm {

void SiteFile::Create(DirectoryHandle* directory, const std::string& name) {
  Close();
  buffer_.clear();
  buffer_.reserve(buffer_size_);
  // A failure stays for the object's life: no later file is created, and Write returns at the null
  // handle.
  if (failure_ != 0) return;
  failure_ = directory->CreateFile(name, &handle_);
  if (failure_ != 0) handle_.reset();
}

void SiteFile::Write(std::string_view bytes) {
  if (handle_ == nullptr) return;
  buffer_.append(bytes);
  if (buffer_.size() >= buffer_size_) Flush();
}

void SiteFile::Flush() {
  if (handle_ != nullptr && !buffer_.empty() && failure_ == 0)
    failure_ = handle_->Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

int SiteFile::Close() {
  if (handle_ == nullptr) return failure_;
  Flush();
  int code = handle_->Close();
  if (failure_ == 0) failure_ = code;
  handle_.reset();
  return failure_;
}

}  // namespace felm
