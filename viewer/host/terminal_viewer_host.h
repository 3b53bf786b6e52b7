#ifndef FELM_VIEWER_HOST_TERMINAL_VIEWER_HOST_H_
#define FELM_VIEWER_HOST_TERMINAL_VIEWER_HOST_H_

#include <termios.h>

#include <string>
#include <vector>

#include "viewer_host.h"

namespace felm {

// The viewer in a Linux terminal: CP437 cells shown as UTF-8 with ANSI
// colours (control bytes as their PC glyphs, so no byte of a list reaches
// the terminal raw), keys read in raw mode and decoded to BIOS key words,
// the pager on the terminal's alternate screen. The screen is drawn when
// the viewer waits for a key or pauses.
class TerminalViewerHost : public ViewerHost {
 public:
  // `interactive`: raw keyboard and the pager; otherwise (export) only
  // lines are printed.
  TerminalViewerHost(int in_fd, int out_fd, bool interactive);
  ~TerminalViewerHost() override;
  TerminalViewerHost(const TerminalViewerHost&) = delete;
  TerminalViewerHost& operator=(const TerminalViewerHost&) = delete;

  int ScreenRows() override { return rows_; }
  void ShowRow(int row, const VwCell* cells) override;
  void Goto(int column, int row) override;
  void Cursor(bool visible) override;
  void ConsoleLine(const std::string& text) override;
  void ErrorLine(const std::string& text) override;
  void PagerBegin() override;
  void PagerEnd() override;
  unsigned ReadKey() override;
  bool KeyReady() override;
  void Beep() override;
  void Delay(int milliseconds) override;
  void ExportNote(int row, const std::string& text) override;

 private:
  void Flush();
  void Send(const std::string& bytes);
  void DrawRow(int row);
  // Reads what the terminal sent within `timeout_ms` (-1: wait) into
  // pending_; false when nothing came.
  bool Fill(int timeout_ms);
  // A complete key from pending_, 0 when none is there yet.
  unsigned TakeKey(bool escape_complete);

  int in_fd_;
  int out_fd_;
  bool interactive_;
  bool raw_ = false;
  bool in_pager_ = false;
  termios saved_{};
  int rows_ = 25;
  int columns_ = 80;
  std::vector<std::vector<VwCell>> cells_;
  std::vector<bool> dirty_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  bool cursor_visible_ = true;
  std::string out_;
  std::string pending_;
};

// Puts the terminal back (cooked mode, main screen, cursor shown) when a
// signal ends felmlist while the pager runs.
void InstallTerminalRestoreOnSignals();

}  // namespace felm

#endif  // FELM_VIEWER_HOST_TERMINAL_VIEWER_HOST_H_
