#include "mz_header.h"

namespace felm {
namespace {

uint16_t Word(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

void PutWord(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

int64_t MzImageLength(std::string_view header) {
  if (header.size() < kMzSizeFieldsEnd) return -1;
  int64_t last_page_bytes = Word(header, 2);
  int64_t pages = Word(header, 4);
  if (last_page_bytes == 0) return pages * 512;
  return (pages - 1) * 512 + last_page_bytes;
}

std::string WrapComAsMz(std::string_view com) {
  std::string header(kMzHeaderSize, '\0');
  size_t image = kMzHeaderSize + com.size();
  header[0] = 'M';
  header[1] = 'Z';
  PutWord(header, 2, static_cast<uint16_t>(image % 512));
  PutWord(header, 4, static_cast<uint16_t>((image + 511) / 512));
  PutWord(header, 6, 0);                 // relocations
  PutWord(header, 8, kMzHeaderSize / 16);  // header paragraphs
  PutWord(header, 10, 0x1000);           // minimum extra memory: the 64 KB data segment
  PutWord(header, 12, 0xFFFF);
  // SS:SP and CS:IP as DOS sets them for a .COM: the segment 10h below the
  // image start is the PSP, so the code runs at PSP:0100h.
  PutWord(header, 14, 0xFFF0);
  PutWord(header, 16, 0xFFFE);
  PutWord(header, 20, 0x0100);
  PutWord(header, 22, 0xFFF0);
  PutWord(header, 24, 0x1C);
  return header + std::string(com);
}

}  // namespace felm
