#ifndef FELM_VIEWER_HOST_VIRTUAL_VIEWER_HOST_H_
#define FELM_VIEWER_HOST_VIRTUAL_VIEWER_HOST_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "viewer_host.h"

namespace felm {

// A text screen in memory with scripted keys, for the viewer's tests. Keys
// are BIOS key words (scan code << 8 | character). When the script runs
// out, Esc is returned, so a test can never wait forever. A key queued with
// PressDuring is seen by the key test once it is first in the queue: it
// stops what the key before it started (End, a search, smooth scrolling).
class VirtualViewerHost : public ViewerHost {
 public:
  explicit VirtualViewerHost(int rows = 25);

  void Keys(const std::vector<unsigned>& keys);
  void PressDuring(unsigned key) { keys_.push_back({key, true}); }
  // Called before each key is handed over: lets a test look at the screen
  // as it was when the viewer waited for the key.
  void OnKeyWait(std::function<void(int)> callback);

  int ScreenRows() override { return rows_; }
  void ShowRow(int row, const VwCell* cells) override;
  void Goto(int column, int row) override;
  void Cursor(bool visible) override { cursor_visible_ = visible; }
  void ConsoleLine(const std::string& text) override { console_.push_back(text); }
  void ErrorLine(const std::string& text) override { errors_.push_back(text); }
  void PagerBegin() override { ++pager_runs_; }
  void PagerEnd() override {}
  unsigned ReadKey() override;
  bool KeyReady() override { return !keys_.empty() && keys_.front().during; }
  void Beep() override { ++beeps_; }
  void Delay(int milliseconds) override { delayed_ms_ += milliseconds; }
  void ExportNote(int row, const std::string& text) override;
  unsigned IndexCapacity() override { return index_capacity_; }

  void set_index_capacity(unsigned capacity) { index_capacity_ = capacity; }
  // The 80 characters of a row (1-based), and without trailing blanks.
  std::string Row(int row) const;
  std::string RowText(int row) const;
  uint8_t Attribute(int column, int row) const;
  // Every row as text, one per line: a picture of the screen for checks.
  std::string Picture() const;
  const std::vector<std::string>& console() const { return console_; }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& export_notes() const { return export_notes_; }
  int beeps() const { return beeps_; }
  int pager_runs() const { return pager_runs_; }
  int keys_read() const { return keys_read_; }
  int delayed_ms() const { return delayed_ms_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  int rows_;
  std::vector<std::vector<VwCell>> cells_;
  struct Key {
    unsigned key;
    bool during;
  };
  std::deque<Key> keys_;
  std::function<void(int)> on_key_wait_;
  std::vector<std::string> console_;
  std::vector<std::string> errors_;
  std::vector<std::string> export_notes_;
  unsigned index_capacity_ = 16383;
  int beeps_ = 0;
  int pager_runs_ = 0;
  int keys_read_ = 0;
  int delayed_ms_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace felm

#endif  // FELM_VIEWER_HOST_VIRTUAL_VIEWER_HOST_H_
