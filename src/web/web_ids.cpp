/*
 * Builds the texts the site uses as identifiers, dates and addresses. Each depends on its
 * arguments alone, with no clock, locale or random source, so equal input gives equal bytes in
 * every run. Fixed-width texts are laid out by position in an exactly sized array, while anchors
 * and path segments grow byte by byte. StableUrnUuid, Rfc3339Text and EntryAnchor only wrap the
 * appending forms, which let a caller fill one buffer without temporaries.
 */
#include "web/web_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace felm {
namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

// `month` must be 1 to 12, since it indexes the table; AppendRfc3339Text clamps it first.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The low `digits` hex digits of `value`, zero-filled, written at `at`.
void PutHex(char* at, uint64_t value, int digits) {
  // Filling from the last digit drops any higher bits, so AppendUrn can pass `high >> 16` for four
  // digits unmasked.
  for (int i = digits - 1; i >= 0; --i, value >>= 4) at[i] = kLowerHex[value & 15];
}

// `value` (0 or more) as `digits` decimal digits, zero-filled, at `at`.
void PutDecimal(char* at, int value, int digits) {
  for (int i = digits - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

void StableIdHash::Add(std::string_view piece) {
  uint64_t high = high_;
  uint64_t low = low_;
  // Unsigned, so that a byte above 127 isn't sign-extended into the upper bits by the XOR.
  for (unsigned char c : piece) {
    high = (high ^ c) * 0x100000001b3ULL;
    low = (low ^ c) * 0x100000001b3ULL;
  }
  high_ = high;
  low_ = low;
}

void StableIdHash::AppendUrn(std::string* out) const {
  // Works on copies, so Add can still carry the hash on afterwards. A third group of 1234 becomes
  // 8234.
  uint64_t high = (high_ & ~0xF000ULL) | 0x8000ULL;      // version 8
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  uint64_t low = (low_ & ~(3ULL << 62)) | (2ULL << 62);  // RFC variant
  // urn:uuid:hhhhhhhh-hhhh-hhhh-llll-llllllllllll
  char text[45] = {'u', 'r', 'n', ':', 'u', 'u', 'i', 'd', ':'};
  PutHex(text + 9, high >> 32, 8);
  text[17] = '-';
  PutHex(text + 18, high >> 16, 4);
  text[22] = '-';
  PutHex(text + 23, high, 4);
  text[27] = '-';
  PutHex(text + 28, low >> 48, 4);
  text[32] = '-';
  PutHex(text + 33, low, 12);
  // The array has no terminating zero; its size is the length.
  out->append(text, sizeof text);
}

std::string StableUrnUuid(std::string_view material) {
  StableIdHash hash;
  hash.Add(material);
  std::string id;
  hash.AppendUrn(&id);
  return id;
}

void AppendRfc3339Text(const LocalDateTime& local, int utc_offset_minutes, std::string* out) {
  int year = std::clamp(local.year, 0, 9999);
  int month = std::clamp(local.month, 1, 12);
  // Needs the clamped year and month: 2023-02-31 becomes 2023-02-28.
  int day = std::clamp(local.day, 1, DaysInMonth(year, month));
  int offset = std::clamp(utc_offset_minutes, -(23 * 60 + 59), 23 * 60 + 59);
  // 2024-03-15T12:30:45+01:00
  char text[25];
  PutDecimal(text, year, 4);
  text[4] = '-';
  PutDecimal(text + 5, month, 2);
  text[7] = '-';
  PutDecimal(text + 8, day, 2);
  text[10] = 'T';
  PutDecimal(text + 11, std::clamp(local.hour, 0, 23), 2);
  text[13] = ':';
  PutDecimal(text + 14, std::clamp(local.minute, 0, 59), 2);
  text[16] = ':';
  PutDecimal(text + 17, std::clamp(local.second, 0, 59), 2);
  // The sign must be taken before `abs` drops it: -90 gives "-01:30".
  text[19] = offset < 0 ? '-' : '+';
  offset = std::abs(offset);
  PutDecimal(text + 20, offset / 60, 2);
  text[22] = ':';
  PutDecimal(text + 23, offset % 60, 2);
  out->append(text, sizeof text);
}

std::string Rfc3339Text(const LocalDateTime& local, int utc_offset_minutes) {
  std::string text;
  AppendRfc3339Text(local, utc_offset_minutes, &text);
  return text;
}

void AppendEscapedByte(char lead, unsigned char c, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out->push_back(lead);
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
}

void AppendEntryAnchor(std::string_view file_name, uint32_t occurrence, std::string* out) {
  out->append("f-");
  for (unsigned char c : file_name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out->push_back(static_cast<char>(c));
    } else if (c == '.') {
      // A real '-' is escaped as "_2D", so "A.B" and "A-B" stay apart.
      out->push_back('-');
    } else {
      // After '_' always come two hex digits, so no two names give the
      // same text and "__" never comes from a name.
      AppendEscapedByte('_', c, out);
    }
  }
  // Occurrences 0 and 1 both leave the anchor without a suffix.
  if (occurrence > 1) out->append("__").append(std::to_string(occurrence));
}

std::string EntryAnchor(std::string_view file_name, uint32_t occurrence) {
  std::string anchor;
  AppendEntryAnchor(file_name, occurrence, &anchor);
  return anchor;
}

std::string UrlPathSegment(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    // '/' and '%' aren't in the set, so a name stays one segment and its own "%41" isn't decoded
    // to "A".
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendEscapedByte('%', c, &out);
    }
  }
  return out;
}

}  // namespace felm
