/*
 * Turns plain values into the strings a web feed or link carries: an id hashed from text, a date
 * with its UTC offset, and a percent-encoded name. The three functions share no state and may be
 * called in any order; equal arguments give equal text. None of them reports bad input.
 */
#include "lists/web_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace felm {
namespace {

// 64-bit FNV-1a from a chosen start, so that two starts give two
// independent halves of 128 bits.
uint64_t Fnv1a(std::string_view text, uint64_t hash) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Only February depends on the year: 1900 gives 28 days, 2000 gives 29. A month outside 1 to 12
  // would index outside the table, so callers clamp it first.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string StableUrnUuid(std::string_view material) {
  uint64_t high = Fnv1a(material, 0xcbf29ce484222325ULL);
  uint64_t low = Fnv1a(material, 0x84222325cbf29ce4ULL);
  // Bits 12 to 15 print as the first digit of the third group, which therefore reads 8.
  high = (high & ~0xF000ULL) | 0x8000ULL;               // version 8
  // The top two bits become binary 10, so the fourth group starts with 8, 9, a or b.
  low = (low & ~(3ULL << 62)) | (2ULL << 62);           // RFC variant
  char text[48];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

std::string Rfc3339Text(const LocalDateTime& local, int utc_offset_minutes) {
  int year = std::clamp(local.year, 0, 9999);
  int month = std::clamp(local.month, 1, 12);
  // Year and month must be clamped before the day, whose limit depends on both: 2023-02-31 becomes
  // 2023-02-28.
  int day = std::clamp(local.day, 1, DaysInMonth(year, month));
  int offset = std::clamp(utc_offset_minutes, -(23 * 60 + 59), 23 * 60 + 59);
  // The sign is taken before the division, which would lose it under an hour: -30 minutes gives 0
  // hours and must print as -00:30.
  char sign = offset < 0 ? '-' : '+';
  offset = std::abs(offset);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", year, month, day,
                std::clamp(local.hour, 0, 23), std::clamp(local.minute, 0, 59),
                std::clamp(local.second, 0, 59), sign, offset / 60, offset % 60);
  return text;
}

std::string UrlPathSegment(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      // A slash becomes %2F, so a name holding one still makes a single segment.
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace felm
