#ifndef FELM_LISTS_WEB_IDS_H_
#define FELM_LISTS_WEB_IDS_H_

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace felm {

// A permanent identifier made from `material` ("urn:uuid:" and a UUID of
// the custom version 8): the same material gives the same id in every run,
// so a feed reader shows a file once however often the feed is rewritten.
std::string StableUrnUuid(std::string_view material);

// RFC 3339 date-time, "2024-03-15T12:30:45+01:00". Fields out of range (a
// damaged file date) are held to the nearest valid value.
std::string Rfc3339Text(const LocalDateTime& local, int utc_offset_minutes);

// `name` as a relative URL reference: every byte but the unreserved ones
// percent-encoded.
std::string UrlPathSegment(std::string_view name);

}  // namespace felm

#endif  // FELM_LISTS_WEB_IDS_H_
