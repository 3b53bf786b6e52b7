// The viewer core's services on the host: files through POSIX, the line
// index in memory, everything else handed to the current ViewerHost.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/posix_file_system.h"
#include "viewer_host.h"

namespace felm {
namespace {

// The vh_ functions take no context argument, so the host of the running viewer is kept here.
// RunViewer sets it for the length of one vw_run call; the screen, key and index allocation
// functions work only within that time, and one run at a time.
ViewerHost* current_host = nullptr;
std::vector<long> line_index;

int ErrnoCode() { return DosErrorFromErrno(errno); }

// Opens without blocking on a FIFO or device and accepts only a regular
// file: the list to page may come from anywhere.
int OpenRegular(const char* name, int flags, int* handle) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. The mode 0644 counts only when
  // flags hold O_CREAT.
  int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return ErrnoCode();
  struct stat status;
  // The check is on the open descriptor, not the name, so it covers the very file that will be
  // read. A directory opens read-only without error and is refused here.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return dos::kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *handle = fd;
  return 0;
}

}  // namespace

int RunViewer(ViewerHost* host, const std::string& path, const std::string& argument,
              bool plain_text) {
  current_host = host;
  int code = vw_run(path.c_str(), argument.c_str(), plain_text ? 1 : 0);
  current_host = nullptr;
  return code;
}

// False also means the file could not be opened; IsReadableFile tells the two cases apart.
bool LooksLikeViewerExe(const std::string& path) {
  int fd = -1;
  if (OpenRegular(path.c_str(), O_RDONLY, &fd) != 0) return false;
  char magic[2] = {0, 0};
  // A file shorter than two bytes gives a short read and counts as no program.
  bool exe = read(fd, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z';
  close(fd);
  return exe;
}

bool IsReadableFile(const std::string& path) {
  int fd = -1;
  if (OpenRegular(path.c_str(), O_RDONLY, &fd) != 0) return false;
  close(fd);
  return true;
}

}  // namespace felm

using felm::current_host;

extern "C" {

int vh_open(const char* name, int* handle) { return felm::OpenRegular(name, O_RDONLY, handle); }

int vh_create(const char* name, int* handle) {
  // Emptied only once it is known to be a regular file.
  int code = felm::OpenRegular(name, O_RDWR | O_CREAT, handle);
  if (code == 0 && ftruncate(*handle, 0) != 0) {
    // The code is taken before close, which may change errno. After a failure the caller has no
    // handle to close.
    code = felm::ErrnoCode();
    close(*handle);
  }
  return code;
}

// At the end of the file this returns 0 with *got set to 0; on an error *got is left alone.
int vh_read(int handle, char* buffer, unsigned size, unsigned* got) {
  ssize_t n;
  do {
    n = read(handle, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return felm::ErrnoCode();
  *got = static_cast<unsigned>(n);
  return 0;
}

// One write may take only part of the data: if 200 of 512 bytes go out, the next round sends the
// other 312.
int vh_write(int handle, const char* data, unsigned size) {
  while (size > 0) {
    ssize_t n = write(handle, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return felm::DosErrorFromErrno(errno, felm::ErrnoContext::kWrite);
    // Without this a write that takes nothing would repeat forever.
    if (n == 0) return felm::dos::kDiskWriteError;
    data += n;
    size -= static_cast<unsigned>(n);
  }
  return 0;
}

int vh_seek(int handle, long position) {
  if (lseek(handle, position, SEEK_SET) < 0) return felm::ErrnoCode();
  return 0;
}

int vh_close(int handle) { return close(handle) == 0 ? 0 : felm::ErrnoCode(); }

int vh_screen_rows(void) { return current_host->ScreenRows(); }
void vh_show_row(int row, const VwCell* cells) { current_host->ShowRow(row, cells); }
void vh_goto(int column, int row) { current_host->Goto(column, row); }
void vh_cursor(int visible) { current_host->Cursor(visible != 0); }
void vh_console_line(const char* text) { current_host->ConsoleLine(text); }
void vh_error_line(const char* text) { current_host->ErrorLine(text); }
void vh_pager_begin(void) { current_host->PagerBegin(); }
void vh_pager_end(void) { current_host->PagerEnd(); }
unsigned vh_read_key(void) { return current_host->ReadKey(); }
int vh_key_ready(void) { return current_host->KeyReady() ? 1 : 0; }
void vh_beep(void) { current_host->Beep(); }
void vh_delay(int milliseconds) { current_host->Delay(milliseconds); }
void vh_export_note(int row, const char* text) { current_host->ExportNote(row, text); }

unsigned vh_index_alloc(void) {
  felm::line_index.assign(current_host->IndexCapacity(), 0);
  return static_cast<unsigned>(felm::line_index.size());
}
// An entry past the end reads as 0, and vh_index_set ignores one.
long vh_index_get(unsigned entry) {
  return entry < felm::line_index.size() ? felm::line_index[entry] : 0;
}
void vh_index_set(unsigned entry, long offset) {
  if (entry < felm::line_index.size()) felm::line_index[entry] = offset;
}
// Swapping with an empty vector gives the memory back, which clear() need not do.
void vh_index_free(void) { std::vector<long>().swap(felm::line_index); }

}  // extern "C"
