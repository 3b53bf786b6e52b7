// The text of the switch marker (HDR\COMPRESS.MRK), and the text read back.
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "radata/fdb_switch.h"
#include "support/text.h"

namespace felm {
namespace {

// A marker of this FELM, which tells files by their content; and one of an
// earlier FELM, which told them by their stamps.
constexpr const char* kSumsTitle = "FELM compaction switch 2";
constexpr const char* kStampsTitle = "FELM compaction switch";
constexpr const char* kMarkerEnd = "END";

template <typename T>
bool IsNegative(T value) {
  if constexpr (std::is_signed_v<T>) return value < 0;
  return false;
}

// One field off the front of `text` (fields are separated by single
// blanks), in decimal, or in hexadecimal for `base` 16.
template <typename T>
bool TakeField(std::string_view* text, T* value, bool may_be_negative = false, int base = 10) {
  const size_t blank = text->find(' ');
  const std::string_view field = text->substr(0, blank);
  *text = blank == std::string_view::npos ? std::string_view() : text->substr(blank + 1);
  if (blank != std::string_view::npos && text->empty()) return false;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value, base);
  return !field.empty() && error == std::errc() && end == field.data() + field.size() &&
         (may_be_negative || !IsNegative(*value));
}

bool ParseSum(std::string_view text, ContentSum* sum) {
  return TakeField(&text, &sum->size) && text.size() == 16 &&
         TakeField(&text, &sum->hash, false, 16) && text.empty();
}

// An earlier FELM's lines: "<kind> <size>[ <device> <inode>]" for a
// temporary file, "OLD <kind> <size> <mtime> <device> <inode>" for an area
// file.
bool ParseStampedTemporary(std::string_view text, ContentSum* sum) {
  uint64_t device = 0, inode = 0;
  if (!TakeField(&text, &sum->size)) return false;
  if (text.empty()) return true;
  return TakeField(&text, &device) && TakeField(&text, &inode) && text.empty();
}

bool ParseStampedOld(std::string_view text, FileStamp* stamp) {
  stamp->exists = true;
  return TakeField(&text, &stamp->size) && TakeField(&text, &stamp->mtime_ns, true) &&
         TakeField(&text, &stamp->device) && TakeField(&text, &stamp->inode) && text.empty();
}

// A line after an AREA line; false for one that is not a marker's.
bool ParseFileLine(std::string_view line, FdbMarker::Format format, FdbSwitchPlan* plan) {
  const bool old = line.starts_with("OLD ");
  if (old) line.remove_prefix(4);
  for (FdbKind kind : kSwitchOrder) {
    const std::string prefix = std::string(FdbKindName(kind)) + " ";
    if (!line.starts_with(prefix)) continue;
    line.remove_prefix(prefix.size());
    if (format == FdbMarker::Format::kStamps) {
      if (old) return ParseStampedOld(line, &plan->stamp_of(kind));
      plan->of(kind) = true;
      return ParseStampedTemporary(line, &plan->temporary_of(kind));
    }
    if (old) return !plan->old_of(kind).known() && ParseSum(line, &plan->old_of(kind));
    if (plan->of(kind)) return false;
    plan->of(kind) = true;
    return ParseSum(line, &plan->temporary_of(kind));
  }
  return false;
}

// A marker of this FELM names all three old files of every area.
bool Complete(const FdbMarker& marker) {
  if (marker.format == FdbMarker::Format::kStamps) return true;
  for (const FdbSwitchPlan& plan : marker.batch) {
    for (const ContentSum& old : plan.old_files) {
      if (!old.known()) return false;
    }
  }
  return true;
}

// "<kind> <size> <hash>\r\n", the hash in 16 hexadecimal digits.
void AppendLine(std::string* text, const char* kind, const ContentSum& sum) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(sum.hash));
  text->append(kind).append(" ").append(NumberText(sum.size)).append(" ").append(hash);
  text->append("\r\n");
}

}  // namespace

// "<kind> <size> <hash>" for a temporary file, "OLD <kind> <size> <hash>"
// for each of the area's files.
std::string MarkerText(const std::vector<FdbSwitchPlan>& batch) {
  std::string text = std::string(kSumsTitle) + "\r\n";
  for (const FdbSwitchPlan& plan : batch) {
    text += "AREA " + NumberText(plan.area) + "\r\n";
    for (FdbKind kind : kSwitchOrder) {
      if (plan.of(kind)) AppendLine(&text, FdbKindName(kind), plan.temporary_of(kind));
    }
    for (FdbKind kind : kSwitchOrder) {
      text += "OLD ";
      AppendLine(&text, FdbKindName(kind), plan.old_of(kind));
    }
  }
  return text + kMarkerEnd + "\r\n";
}

bool ParseMarker(const std::string& text, FdbMarker* marker) {
  marker->batch.clear();
  std::istringstream lines(text);
  std::string line;
  auto next = [&]() {
    if (!std::getline(lines, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next()) return false;
  if (line == kSumsTitle)
    marker->format = FdbMarker::Format::kSums;
  else if (line == kStampsTitle)
    marker->format = FdbMarker::Format::kStamps;
  else
    return false;
  while (next()) {
    if (line == kMarkerEnd) return Complete(*marker);
    if (line.starts_with("AREA ")) {
      std::string_view number(line);
      number.remove_prefix(5);
      uint32_t area = 0;
      if (!TakeField(&number, &area) || area < 1 || !number.empty()) return false;
      marker->batch.emplace_back();
      marker->batch.back().area = area;
      continue;
    }
    if (marker->batch.empty() || !ParseFileLine(line, marker->format, &marker->batch.back()))
      return false;
  }
  return false;
}

}  // namespace felm
