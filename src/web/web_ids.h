#ifndef FELM_WEB_WEB_IDS_H_
#define FELM_WEB_WEB_IDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace felm {

// A permanent identifier made from `material` ("urn:uuid:" and a UUID of
// the custom version 8): the same material gives the same id in every run,
// so a feed reader shows a file once however often the feed is rewritten.
std::string StableUrnUuid(std::string_view material);

// The material of a StableUrnUuid fed in pieces, so that an id made from
// several texts needs no joined copy of them; a hash of a common beginning
// can be copied and carried on. The same bytes cut anywhere give the id
// StableUrnUuid gives for them whole.
class StableIdHash {
 public:
  void Add(std::string_view piece);
  // The id, 45 characters, appended to `out`.
  void AppendUrn(std::string* out) const;

 private:
  // 64-bit FNV-1a from two starts: two independent halves of 128 bits.
  uint64_t high_ = 0xcbf29ce484222325ULL;
  uint64_t low_ = 0x84222325cbf29ce4ULL;
};

// RFC 3339 date-time, "2024-03-15T12:30:45+01:00". Fields out of range (a
// damaged file date) are held to the nearest valid value.
std::string Rfc3339Text(const LocalDateTime& local, int utc_offset_minutes);
// Rfc3339Text appended to `out`.
void AppendRfc3339Text(const LocalDateTime& local, int utc_offset_minutes, std::string* out);

// The anchor of a file entry on its area page, "f-GFX00018-ARJ": "f-" and
// the file name with its dots as '-' and every other byte but ASCII
// letters and digits as '_' and two hex digits; the second and later
// entries of the same name in the area (`occurrence` 2, 3, ... in list
// order) add "__2", "__3", ... No two entries of an area share one, it
// stays the same from run to run while the entry and those of its name
// before it stay, and it goes into a URL's fragment, an HTML id and a CSS
// selector as it is.
std::string EntryAnchor(std::string_view file_name, uint32_t occurrence);
// EntryAnchor appended to `out`.
void AppendEntryAnchor(std::string_view file_name, uint32_t occurrence, std::string* out);

// `name` as a relative URL reference: every byte but the unreserved ones
// percent-encoded.
std::string UrlPathSegment(std::string_view name);
// Appends `lead` and the byte `c` as two upper-case hexadecimal digits
// (a URL's "%2F", an anchor's "_2F").
void AppendEscapedByte(char lead, unsigned char c, std::string* out);

}  // namespace felm

#endif  // FELM_WEB_WEB_IDS_H_
