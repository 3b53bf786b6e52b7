#include "lists/description_lines.h"

#include <cstring>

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
  // Most lines hold neither a CR nor two spaces in a row: nothing to tidy.
  if (std::memchr(text.data(), '\r', text.size()) == nullptr &&
      memmem(text.data(), text.size(), "  ", 2) == nullptr) {
    out.append(text);
    return;
  }
  // The result is never longer than the text: write in place, then trim.
  size_t old_size = out.size();
  out.resize(old_size + text.size());
  char* dst = out.data() + old_size;
  const char* src = text.data();
  const char* end = src + text.size();
  char previous = 0;  // the last character written of this text
  while (src < end) {
    char c = *src++;
    if (c == '\r' && src < end && *src == '\n') {
      c = ' ';
      ++src;
    }
    if (c == ' ' && previous == ' ') continue;
    *dst++ = c;
    previous = c;
  }
  out.resize(static_cast<size_t>(dst - out.data()));
}

void DescriptionLines::AddLine(std::string_view text, size_t indent) {
  if (count_ == lines_.size()) lines_.emplace_back();
  std::string& line = lines_[count_++];
  line.clear();
  if (count_ > 1) line.assign(indent, ' ');
  AppendTidied(line, text);
}

std::string_view DescriptionLines::WithoutEndOfFile(std::string_view used) {
  if (used.find(kEndOfFile) == std::string_view::npos) return used;
  filtered_.clear();
  for (char c : used) {
    if (c != kEndOfFile) filtered_.push_back(c);
  }
  return filtered_;
}

// Hands `add` each line's untidied text in order. The text not yet placed
// in a line is text[start..]. Each time W characters of it have come
// together a line is broken off: all complete words, or the whole W
// characters when they hold no space.
template <typename AddLineText>
void BreakIntoLines(std::string_view text, size_t width, AddLineText add) {
  size_t start = 0;
  while (text.size() - start >= width) {
    std::string_view pending = text.substr(start, width);
    size_t last_space = pending.rfind(' ');
    size_t taken = last_space == std::string_view::npos ? width : last_space + 1;
    add(pending.substr(0, taken));
    start += taken;
  }
  add(text.substr(start));
}

void DescriptionLines::Format(std::string_view used, size_t width, size_t indent) {
  count_ = 0;
  BreakIntoLines(WithoutEndOfFile(used), width,
                 [this, indent](std::string_view line) { AddLine(line, indent); });
}

void DescriptionLines::AppendFormatted(std::string& out, std::string_view used, size_t width,
                                       size_t indent) {
  bool first = true;
  BreakIntoLines(WithoutEndOfFile(used), width, [&out, &first, indent](std::string_view line) {
    if (!first) {
      out.append("\r\n");
      out.append(indent, ' ');
    }
    first = false;
    AppendTidied(out, line);
  });
  out.append("\r\n");
}

}  // namespace felm
