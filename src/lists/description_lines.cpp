#include "lists/description_lines.h"

#include <cstdint>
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

namespace {

// True when some byte of `word` is zero (the classic bit trick).
bool HasZeroByte(uint64_t word) {
  return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// Two spaces in a row anywhere in the text, eight pairs at a time.
bool HasDoubleSpace(std::string_view text) {
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  const char* p = text.data();
  size_t n = text.size();
  size_t i = 0;
  for (; i + 9 <= n; i += 8) {
    uint64_t here, next;
    std::memcpy(&here, p + i, 8);
    std::memcpy(&next, p + i + 1, 8);
    // A byte is zero where this byte and the next are both spaces.
    if (HasZeroByte((here ^ kSpaces) | (next ^ kSpaces))) return true;
  }
  for (; i + 1 < n; ++i) {
    if (p[i] == ' ' && p[i + 1] == ' ') return true;
  }
  return false;
}

}  // namespace

bool NeedsTidying(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) != nullptr || HasDoubleSpace(text);
}

void AppendTidied(std::string& out, std::string_view text) {
  // Most lines hold neither a CR nor two spaces in a row: nothing to tidy.
  if (!NeedsTidying(text)) {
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
  std::string_view text = WithoutEndOfFile(used);
  // When the whole description needs no tidying, none of its lines does.
  bool tidy = NeedsTidying(text);
  bool first = true;
  BreakIntoLines(text, width, [&out, &first, tidy, indent](std::string_view line) {
    if (!first) {
      out.append("\r\n");
      out.append(indent, ' ');
    }
    first = false;
    if (tidy) {
      AppendTidied(out, line);
    } else {
      out.append(line);
    }
  });
  out.append("\r\n");
}

}  // namespace felm
