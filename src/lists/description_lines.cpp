#include "lists/description_lines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A tidy point: a CR, or a space followed by a space or a CR. Between two
// tidy points the text stays as it is.
bool IsTidyPoint(const char* p, size_t n, size_t i) {
  return p[i] == '\r' || (p[i] == ' ' && i + 1 < n && (p[i + 1] == ' ' || p[i + 1] == '\r'));
}

// The first tidy point at or after `i`; n when there is none. Every
// description passes through here, so it looks at 16 bytes at a time where
// the processor can.
#if defined(__SSE2__)
// Bit k set when byte i + k is a tidy point, for k = 0..15.
// REQUIRES: i + 17 <= n.
unsigned TidyPointMask(const char* p, size_t i) {
  const __m128i spaces = _mm_set1_epi8(' ');
  const __m128i carriage_returns = _mm_set1_epi8('\r');
  __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
  __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
  __m128i next_ends_word =
      _mm_or_si128(_mm_cmpeq_epi8(next, spaces), _mm_cmpeq_epi8(next, carriage_returns));
  __m128i found = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(here, spaces), next_ends_word),
                               _mm_cmpeq_epi8(here, carriage_returns));
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

// The first tidy point at or after `i`; n when there is none. Every
// description passes through here, so it looks at 16 bytes at a time where
// the processor can.
size_t FindTidyPoint(const char* p, size_t n, size_t i) {
#if defined(__SSE2__)
  if (n >= 17) {
    for (; i + 17 <= n; i += 16) {
      unsigned mask = TidyPointMask(p, i);
      if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
    }
    // The rest, but the last byte, in one block that overlaps bytes already
    // seen; the last byte has no partner and is a point only as a CR.
    if (i + 1 < n) {
      size_t block = n - 17;
      unsigned mask = TidyPointMask(p, block) & (~0u << (i - block));
      if (mask != 0) return block + static_cast<size_t>(__builtin_ctz(mask));
      i = n - 1;
    }
    return i < n && p[i] == '\r' ? i : n;
  }
#endif
  for (; i < n; ++i) {
    if (IsTidyPoint(p, n, i)) return i;
  }
  return n;
}

// Length of the space or CR LF pair at `i`; 0 when neither is there.
size_t SpaceUnitAt(const char* p, size_t n, size_t i) {
  if (p[i] == ' ') return 1;
  if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') return 2;
  return 0;
}

}  // namespace

bool NeedsTidying(std::string_view text) {
  return FindTidyPoint(text.data(), text.size(), 0) < text.size();
}

void AppendTidied(std::string& out, std::string_view text) {
  // Tidying turns every run of spaces and CR LF pairs into one space; a CR
  // that is not part of a pair stays. The text between the runs is copied
  // as it stands.
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    size_t point = FindTidyPoint(p, n, i);
    out.append(p + i, point - i);
    if (point == n) break;
    i = point;
    size_t unit = SpaceUnitAt(p, n, i);
    if (unit == 0) {  // a CR on its own
      out.push_back('\r');
      ++i;
      continue;
    }
    while (unit != 0) {
      i += unit;
      unit = i < n ? SpaceUnitAt(p, n, i) : 0;
    }
    out.push_back(' ');
  }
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
    const void* last_space = memrchr(pending.data(), ' ', pending.size());
    size_t taken = last_space == nullptr
                       ? width
                       : static_cast<size_t>(static_cast<const char*>(last_space) - pending.data()) + 1;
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
  // The line end and indentation in front of a continuation line, in one
  // piece.
  static constexpr std::string_view kBreak =
      "\r\n                                                                ";
  std::string_view text = WithoutEndOfFile(used);
  const char* p = text.data();
  const size_t n = text.size();
  // The description is searched for tidy points once, front to back; a
  // line without one is copied as it stands. A point in a line's last byte
  // changes nothing within that line, since its partner lies in the next.
  size_t next_point = FindTidyPoint(p, n, 0);
  bool first = true;
  BreakIntoLines(text, width, [&](std::string_view line) {
    if (!first) {
      if (indent + 2 <= kBreak.size()) {
        out.append(kBreak.substr(0, indent + 2));
      } else {
        out.append("\r\n");
        out.append(indent, ' ');
      }
    }
    first = false;
    size_t start = static_cast<size_t>(line.data() - p);
    if (next_point < start) next_point = FindTidyPoint(p, n, start);
    if (next_point + 1 < start + line.size()) {
      AppendTidied(out, line);
    } else {
      out.append(line);
    }
  });
  out.append("\r\n");
}

}  // namespace felm
