#include "lists/description_lines.h"

namespace felm {

namespace {
constexpr size_t kWidth = 45;
constexpr size_t kCounterWidth = 6;  // " [nnn]" takes the room of six characters
constexpr size_t kIndent = 30;
constexpr char kEndOfFile = 0x1A;
}  // namespace

size_t DescriptionWidth(bool download_counters, bool wide_date) {
  return kWidth - (download_counters ? kCounterWidth : 0) - (wide_date ? 1 : 0);
}

size_t ContinuationIndent(bool download_counters, bool wide_date) {
  return kIndent + (download_counters ? kCounterWidth : 0) + (wide_date ? 1 : 0);
}

void AppendTidied(std::string& out, std::string_view text) {
  bool after_space = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      c = ' ';
      ++i;
    }
    if (c == ' ') {
      if (after_space) continue;
      after_space = true;
    } else {
      after_space = false;
    }
    out.push_back(c);
  }
}

std::string& DescriptionLines::StartLine() {
  if (count_ == lines_.size()) lines_.emplace_back();
  std::string& line = lines_[count_++];
  line.clear();
  return line;
}

void DescriptionLines::BreakLine(size_t indent) {
  std::string& line = StartLine();
  if (count_ > 1) line.assign(indent, ' ');
  size_t last_space = pending_.rfind(' ');
  // Without a space the line is cut hard inside the word.
  size_t taken = last_space == std::string::npos ? pending_.size() : last_space + 1;
  AppendTidied(line, std::string_view(pending_).substr(0, taken));
  pending_.erase(0, taken);
}

void DescriptionLines::FinishLine(size_t indent) {
  std::string& line = StartLine();
  if (count_ > 1) line.assign(indent, ' ');
  AppendTidied(line, pending_);
  pending_.clear();
}

void DescriptionLines::Format(std::string_view used, size_t width, size_t indent) {
  count_ = 0;
  pending_.clear();
  for (char c : used) {
    if (c == kEndOfFile) continue;
    pending_.push_back(c);
    if (pending_.size() == width) BreakLine(indent);
  }
  FinishLine(indent);
}

}  // namespace felm
