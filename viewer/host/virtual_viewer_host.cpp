/*
 * Holds the screen as rows of cells and plays queued keys back in order. ShowRow replaces a whole
 * row, and the text readers use the cells' low bytes. The key-wait callback runs inside ReadKey,
 * so it sees the rows drawn before the next key takes effect.
 */
#include "virtual_viewer_host.h"

namespace felm {
namespace {

constexpr VwCell kBlank = 0x0720;
constexpr unsigned kEsc = 0x011B;

}  // namespace

VirtualViewerHost::VirtualViewerHost(int rows)
    : rows_(rows), cells_(rows, std::vector<VwCell>(VW_COLUMNS, kBlank)) {}

void VirtualViewerHost::Keys(const std::vector<unsigned>& keys) {
  for (unsigned key : keys) keys_.push_back({key, false});
}

void VirtualViewerHost::OnKeyWait(std::function<void(int)> callback) {
  on_key_wait_ = std::move(callback);
}

void VirtualViewerHost::ShowRow(int row, const VwCell* cells) {
  if (row < 1 || row > rows_) return;
  cells_[row - 1].assign(cells, cells + VW_COLUMNS);
}

void VirtualViewerHost::Goto(int, int) {}

unsigned VirtualViewerHost::ReadKey() {
  // Passes the count before it rises, so the first wait is 0; waits answered by the fallback Esc
  // count too.
  if (on_key_wait_) on_key_wait_(keys_read_);
  ++keys_read_;
  if (keys_.empty()) return kEsc;
  unsigned key = keys_.front().key;
  keys_.pop_front();
  return key;
}

void VirtualViewerHost::ExportNote(int row, const std::string& text) {
  export_notes_.push_back(std::to_string(row) + ":" + text);
}

std::string VirtualViewerHost::Row(int row) const {
  if (row < 1 || row > rows_) return "";
  std::string text;
  for (VwCell cell : cells_[row - 1]) text += static_cast<char>(cell & 0xFF);
  return text;
}

std::string VirtualViewerHost::RowText(int row) const {
  std::string text = Row(row);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint8_t VirtualViewerHost::Attribute(int column, int row) const {
  if (row < 1 || row > rows_ || column < 1 || column > VW_COLUMNS) return 0;
  // The high byte holds the attribute: a blank 0x0720 gives 0x07.
  return static_cast<uint8_t>(cells_[row - 1][column - 1] >> 8);
}

std::string VirtualViewerHost::Picture() const {
  std::string picture;
  for (int row = 1; row <= rows_; ++row) picture += RowText(row) + "\n";
  return picture;
}

}  // namespace felm
