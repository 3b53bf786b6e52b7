#ifndef FELM_WEB_SITE_FILE_H_
#define FELM_WEB_SITE_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace felm {

// One file of the web site being built, written through a buffer into a
// directory of the site's own private work directory (DirectoryHandle):
// every file is new there, made relative to the directory's handle. The
// first failure is kept; later writes do nothing, and the site is then not
// published.
class SiteFile {
 public:
  explicit SiteFile(size_t buffer_size = 64 * 1024) : buffer_size_(buffer_size) {}
  ~SiteFile() { Close(); }
  SiteFile(const SiteFile&) = delete;
  SiteFile& operator=(const SiteFile&) = delete;

  // Creates the new file `name` in `directory`. A file still open is
  // closed first.
  void Create(DirectoryHandle* directory, const std::string& name);
  void Write(std::string_view bytes);
  // Flushes and closes; returns this file's first failure, 0 when none.
  int Close();
  bool is_open() const { return handle_ != nullptr; }
  int failure() const { return failure_; }

 private:
  void Flush();

  size_t buffer_size_;
  std::unique_ptr<FileHandle> handle_;
  std::string buffer_;
  int failure_ = 0;
};

}  // namespace felm

#endif  // FELM_WEB_SITE_FILE_H_
