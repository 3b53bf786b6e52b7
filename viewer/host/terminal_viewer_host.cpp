/*
 * Draws the viewer on a terminal and reads its keys, with a buffer on each side. Rows land in
 * cells_ and are marked dirty; Flush turns the dirty ones into escape sequences in out_ and sends
 * them, which ReadKey and Delay do before they wait. Incoming bytes collect in pending_ until
 * TakeKey can decode a key from them. The terminal mode saved by the constructor is put back by
 * the destructor, or by the signal handler through the file-level copy.
 */
#include "terminal_viewer_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/terminal_screen.h"
#include "terminal_keys.h"

namespace felm {
namespace {

constexpr VwCell kBlank = 0x0720;
// How long a lone ESC waits for the rest of an escape sequence.
constexpr int kEscapeWaitMs = 40;

// What the signal handler needs, set while the terminal is in raw mode.
int restore_fd = -1;
termios restore_mode;

// Keeps to tcsetattr, write and _exit, which may be called inside a signal handler; stdio and
// destructors may not run here. The exit code follows the shell's custom, so SIGTERM (15) gives
// 143.
void RestoreAndExit(int signal_number) {
  if (restore_fd >= 0) {
    tcsetattr(restore_fd, TCSANOW, &restore_mode);
    static const char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
    ssize_t ignored = write(STDOUT_FILENO, kLeave, sizeof(kLeave) - 1);
    (void)ignored;
  }
  _exit(128 + signal_number);
}

}  // namespace

void InstallTerminalRestoreOnSignals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action = {};
    action.sa_handler = RestoreAndExit;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

TerminalViewerHost::TerminalViewerHost(int in_fd, int out_fd, bool interactive)
    : in_fd_(in_fd), out_fd_(out_fd), interactive_(interactive) {
  winsize size = {};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) {
    rows_ = size.ws_row > VW_MAX_ROWS ? VW_MAX_ROWS : size.ws_row;
    // A narrower terminal only cuts what DrawRow prints; the stored rows stay VW_COLUMNS wide.
    columns_ = size.ws_col > 0 && size.ws_col < VW_COLUMNS ? size.ws_col : VW_COLUMNS;
  }
  cells_.assign(rows_, std::vector<VwCell>(VW_COLUMNS, kBlank));
  dirty_.assign(rows_, false);
  if (interactive_ && tcgetattr(in_fd_, &saved_) == 0) {
    termios raw = saved_;
    // With ISIG off, Ctrl-C arrives as byte 0x03 and is decoded as Esc instead of raising SIGINT.
    raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(IXON | ICRNL | INLCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // The mode is stored before restore_fd is set, because the handler takes a valid descriptor as
    // the sign that the mode is there. Both precede the switch to raw mode, so a signal just after
    // it can still undo it.
    restore_mode = saved_;
    restore_fd = in_fd_;
    raw_ = tcsetattr(in_fd_, TCSANOW, &raw) == 0;
  }
}

TerminalViewerHost::~TerminalViewerHost() {
  if (in_pager_) PagerEnd();
  Flush();
  if (raw_) tcsetattr(in_fd_, TCSANOW, &saved_);
  restore_fd = -1;
}

void TerminalViewerHost::Send(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(out_fd_, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed terminal: nothing more to show
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    at += static_cast<size_t>(n);
  }
}

void TerminalViewerHost::ShowRow(int row, const VwCell* cells) {
  if (!in_pager_ || row < 1 || row > rows_) return;
  cells_[row - 1].assign(cells, cells + VW_COLUMNS);
  dirty_[row - 1] = true;
}

void TerminalViewerHost::DrawRow(int row) {
  out_ += "\x1b[" + std::to_string(row) + ";1H";
  // No cell has attribute -1, so each row begins with a colour sequence. After that, one is sent
  // only where the attribute changes, and the text gathered so far must go out first to keep its
  // own colour.
  int attribute = -1;
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VwCell cell = cells_[row - 1][column];
    if ((cell >> 8) != attribute) {
      AppendCp437AsUtf8(text, &out_);
      text.clear();
      attribute = cell >> 8;
      out_ += AnsiColour(static_cast<uint8_t>(attribute));
    }
    text += static_cast<char>(cell & 0xFF);
  }
  AppendCp437AsUtf8(text, &out_);
}

void TerminalViewerHost::Flush() {
  if (in_pager_) {
    for (int row = 1; row <= rows_; ++row) {
      if (!dirty_[row - 1]) continue;
      DrawRow(row);
      dirty_[row - 1] = false;
    }
    // Drawing rows moves the terminal's cursor, so its wanted place and visibility are sent again
    // after them.
    out_ += "\x1b[0m\x1b[" + std::to_string(cursor_row_) + ";" + std::to_string(cursor_column_) + "H";
    out_ += cursor_visible_ ? "\x1b[?25h" : "\x1b[?25l";
  }
  Send(out_);
  out_.clear();
}

void TerminalViewerHost::Goto(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

void TerminalViewerHost::Cursor(bool visible) { cursor_visible_ = visible; }

void TerminalViewerHost::ConsoleLine(const std::string& text) {
  out_ += Cp437ToUtf8(text) + "\r\n";
  Flush();
}

void TerminalViewerHost::ErrorLine(const std::string& text) {
  // Queued output goes out first, so the error appears after the lines that came before it.
  Flush();
  std::fprintf(stderr, "%s\n", Cp437ToUtf8(text).c_str());
}

void TerminalViewerHost::PagerBegin() {
  out_ += "\x1b[?1049h\x1b[0m\x1b[2J";
  in_pager_ = true;
  // The alternate screen was just cleared, so every row has to be drawn again from cells_.
  dirty_.assign(rows_, true);
}

void TerminalViewerHost::PagerEnd() {
  // This must run while in_pager_ is still true, or the last changed rows would never be drawn.
  Flush();
  in_pager_ = false;
  out_ += "\x1b[0m\x1b[?25h\x1b[?1049l";
  Flush();
}

bool TerminalViewerHost::Fill(int timeout_ms) {
  pollfd fd = {in_fd_, POLLIN, 0};
  int ready = poll(&fd, 1, timeout_ms);
  if (ready <= 0) return false;
  char buffer[64];
  ssize_t n = read(in_fd_, buffer, sizeof(buffer));
  if (n <= 0) return false;
  pending_.append(buffer, static_cast<size_t>(n));
  return true;
}

unsigned TerminalViewerHost::TakeKey(bool escape_complete) {
  while (!pending_.empty()) {
    size_t used = 0;
    unsigned key = DecodeTerminalKey(pending_, escape_complete, &used);
    // An unfinished sequence stays in pending_ for the next bytes to complete.
    if (used == 0) return 0;
    pending_.erase(0, used);
    if (key != 0) return key;
  }
  return 0;
}

unsigned TerminalViewerHost::ReadKey() {
  Flush();
  for (;;) {
    unsigned key = TakeKey(false);
    if (key != 0) return key;
    // Bytes left over here are the start of a sequence. If nothing follows within kEscapeWaitMs,
    // the ESC is taken as the Esc key; if more comes, decoding starts again with the longer
    // buffer.
    if (!pending_.empty() && !Fill(kEscapeWaitMs)) {
      key = TakeKey(true);
      if (key != 0) return key;
      continue;
    }
    // The end of input (a closed terminal) leaves, as Esc does.
    if (pending_.empty() && !Fill(-1)) return 0x011B;
  }
}

bool TerminalViewerHost::KeyReady() {
  // Bytes read by this check stay in pending_, so the key that stops a scan is still there for
  // ReadKey.
  if (!pending_.empty()) return true;
  return Fill(0);
}

void TerminalViewerHost::Beep() {
  out_ += "\a";
  Flush();
}

void TerminalViewerHost::Delay(int milliseconds) {
  Flush();
  // With no descriptors to watch, poll is simply a sleep in milliseconds.
  poll(nullptr, 0, milliseconds);
}

void TerminalViewerHost::ExportNote(int row, const std::string& text) {
  // The progress line of row 3 would be thousands of lines here.
  if (row == 3) return;
  std::fprintf(stdout, "%s\n", Cp437ToUtf8(text).c_str());
  std::fflush(stdout);
}

}  // namespace felm
