#ifndef FELM_VIEWER_HOST_VIEWER_HOST_H_
#define FELM_VIEWER_HOST_VIEWER_HOST_H_

#include <string>

extern "C" {
#include "../core/viewer.h"
#include "../core/vw_host.h"
}

namespace felm {

// The screen, keyboard and sound the viewer core runs on, on the host.
// Files are POSIX files in every host build (host_files.cpp); the line index
// is memory. A terminal (terminal_viewer_host) and a screen in memory for
// the tests (virtual_viewer_host) implement this.
class ViewerHost {
 public:
  virtual ~ViewerHost() = default;
  virtual int ScreenRows() = 0;
  virtual void ShowRow(int row, const VwCell* cells) = 0;
  virtual void Goto(int column, int row) = 0;
  virtual void Cursor(bool visible) = 0;
  virtual void ConsoleLine(const std::string& text) = 0;
  virtual void ErrorLine(const std::string& text) = 0;
  virtual void PagerBegin() = 0;
  virtual void PagerEnd() = 0;
  virtual unsigned ReadKey() = 0;
  virtual bool KeyReady() = 0;
  virtual void Beep() = 0;
  virtual void Delay(int milliseconds) = 0;
  virtual void ExportNote(int row, const std::string& text) = 0;
  // Line starts the index holds; tests make it small to fill it.
  virtual unsigned IndexCapacity() { return 16383; }
};

// Runs the viewer core on `host`. Returns its exit code.
int RunViewer(ViewerHost* host, const std::string& path, const std::string& argument,
              bool plain_text);

// Whether the file is a self-viewing list (it starts with an executable
// header) rather than a plain text list. False when it cannot be read.
bool LooksLikeViewerExe(const std::string& path);
// Whether the file is a regular file this process can open for reading.
bool IsReadableFile(const std::string& path);

}  // namespace felm

#endif  // FELM_VIEWER_HOST_VIEWER_HOST_H_
