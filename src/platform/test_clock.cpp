#include "platform/test_clock.h"

#include <charconv>
#include <ctime>

namespace felm {
namespace {

bool ReadField(std::string_view text, size_t at, size_t width, int* value) {
  const char* first = text.data() + at;
  const char* last = first + width;
  for (const char* c = first; c != last; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return std::from_chars(first, last, *value).ec == std::errc();
}

// The fields name a real day and time: timegm, which carries any field out
// of range into the next, gives back the same fields.
bool IsRealDateTime(const LocalDateTime& when) {
  const tm t = BrokenDownTime(when);
  tm back = t;  // timegm carries the fields of its argument in place
  timegm(&back);
  return back.tm_year == t.tm_year && back.tm_mon == t.tm_mon && back.tm_mday == t.tm_mday &&
         back.tm_hour == t.tm_hour && back.tm_min == t.tm_min && back.tm_sec == t.tm_sec;
}

}  // namespace

bool ParseTestNow(std::string_view text, LocalDateTime* now) {
  if (text.size() != 10 && text.size() != 19) return false;
  if (text[4] != '-' || text[7] != '-') return false;
  LocalDateTime when{0, 0, 0, 12, 0, 0, 0};
  if (!ReadField(text, 0, 4, &when.year) || !ReadField(text, 5, 2, &when.month) ||
      !ReadField(text, 8, 2, &when.day)) {
    return false;
  }
  if (text.size() == 19) {
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
    if (!ReadField(text, 11, 2, &when.hour) || !ReadField(text, 14, 2, &when.minute) ||
        !ReadField(text, 17, 2, &when.second)) {
      return false;
    }
  }
  if (when.year < 1980 || when.year > 2107 || !IsRealDateTime(when)) return false;
  *now = when;
  return true;
}

}  // namespace felm
