/*
 * Turns the front of a byte buffer into one BIOS key word and the number of bytes it took. The
 * first byte picks the path: anything but ESC is looked up alone, ESC with [ or O behind it goes
 * to the sequence parser, and another ESC is the Esc key. Nothing is kept between calls, so the
 * caller owns the buffer, drops the used bytes and calls again.
 */
#include "terminal_keys.h"

namespace felm {
namespace {

constexpr unsigned kEsc = 0x011B;
constexpr unsigned kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr unsigned kHome = 0x4700, kEnd = 0x4F00, kPageUp = 0x4900, kPageDown = 0x5100;
constexpr unsigned kF1 = 0x3B00;

// PC scan codes of the letters a to z.
constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

unsigned PlainKey(unsigned char c) {
  if (c >= 'a' && c <= 'z') return (kLetterScan[c - 'a'] << 8) | c;
  if (c >= 'A' && c <= 'Z') return (kLetterScan[c - 'A'] << 8) | c;
  // The scan codes of 1 to 9 run from 2 to 10, so '5' gives (4 + 2) << 8 | 0x35 = 0x0635.
  if (c >= '1' && c <= '9') return ((c - '1' + 2) << 8) | c;
  switch (c) {
    case '0': return 0x0B30;
    case ' ': return 0x3920;
    case '\r':
    case '\n': return 0x1C0D;
    case 0x7F:
    case 0x08: return 0x0E08;
    case '\t': return 0x0F09;
    case 0x03: return kEsc;  // Ctrl-C leaves, as Esc does
  }
  if (c >= 0x20 && c < 0x7F) return c;
  return 0;  // other control bytes and UTF-8 bytes make no key
}

unsigned TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return kHome;
    case 4:
    case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: return kF1;
  }
  return 0;
}

unsigned FinalKey(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
  }
  return 0;
}

// ESC [ params final, or ESC O final; ESC [ [ A is F1 on the Linux console.
unsigned EscapeKey(std::string_view bytes, size_t* used) {
  // Each return for a sequence cut short leaves *used at 0, which tells the caller to wait for
  // more bytes.
  if (bytes.size() < 3) return 0;
  if (bytes[1] == 'O') {
    *used = 3;
    return FinalKey(bytes[2]);
  }
  if (bytes[2] == '[') {
    if (bytes.size() < 4) return 0;
    *used = 4;
    return bytes[3] == 'A' ? kF1 : 0;
  }
  // Only the first parameter names the key; modifiers after ";" do not
  // change it.
  int number = 0;
  bool in_first = true;
  for (size_t i = 2; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      // The test against 1000 bounds the number at 9999, so a long run of digits cannot overflow
      // the int.
      if (in_first && number < 1000) number = number * 10 + (c - '0');
      continue;
    }
    if (c == ';') {
      in_first = false;
      continue;
    }
    *used = i + 1;
    return c == '~' ? TildeKey(number) : FinalKey(c);
  }
  return 0;
}

}  // namespace

unsigned DecodeTerminalKey(std::string_view bytes, bool escape_complete, size_t* used) {
  *used = 0;
  if (bytes.empty()) return 0;
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first != 0x1B) {
    *used = 1;
    return PlainKey(first);
  }
  if (bytes.size() >= 2 && (bytes[1] == '[' || bytes[1] == 'O')) {
    unsigned key = EscapeKey(bytes, used);
    // An unknown but finished sequence returns 0 here with its bytes counted, so it is swallowed
    // whole.
    if (*used > 0) return key;
    if (!escape_complete) return 0;
  } else if (bytes.size() == 1 && !escape_complete) {
    return 0;
  }
  *used = 1;
  // Only the ESC is taken; whatever follows it is decoded as keys of its own by later calls.
  return kEsc;
}

}  // namespace felm
