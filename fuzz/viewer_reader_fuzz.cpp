// The list viewer's reading of its own .EXE file: the layout (program
// image, site strings, list kind) and the list lines through the buffered
// reader and its line index, over an image held in memory. The input gives
// the index's size, a script of moves and a search string, then the file.
// Invariants: a file the layout cannot describe fails with the viewer's
// own error, never a crash; the layout's list start lies inside the file;
// every line read is the line the file holds there (as split at its CR LF
// pairs), starts and ends inside the file; a line found again through the
// index is the same; a search finds the first matching line after the
// one it starts from, and every loop ends.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_host.h"

extern "C" {
#include "vw_layout.h"
#include "vw_reader.h"
#include "vw_state.h"
#include "vw_text.h"
}

using felm::fuzz::Require;

// The viewer's state and its failure exit, which the core's own main part
// would otherwise give.
VwState vw;
namespace {
std::jmp_buf failure_exit;
int failure_code = 0;

// The file and the line index the fuzz host layer offers.
std::string image;
size_t position = 0;
bool open_file = false;
std::vector<long> line_index;
unsigned index_capacity = 0;
}  // namespace

extern "C" {

void vw_fail(int code, int /*site*/) {
  failure_code = code;
  std::longjmp(failure_exit, 1);
}

int vh_open(const char* /*name*/, int* handle) {
  if (open_file) return 4;  // too many open files: the reader opens once
  open_file = true;
  position = 0;
  *handle = 5;
  return 0;
}
int vh_read(int handle, char* buffer, unsigned size, unsigned* got) {
  Require(open_file && handle == 5, "read of a handle not open");
  size_t n = position < image.size() ? std::min<size_t>(size, image.size() - position) : 0;
  std::memcpy(buffer, image.data() + position, n);
  position += n;
  *got = static_cast<unsigned>(n);
  return 0;
}
int vh_seek(int handle, long to) {
  Require(open_file && handle == 5, "seek of a handle not open");
  if (to < 0) return 131;  // DOS: seek before the start
  position = static_cast<size_t>(to);
  return 0;
}
int vh_close(int handle) {
  Require(open_file && handle == 5, "close of a handle not open");
  open_file = false;
  return 0;
}
unsigned vh_index_alloc(void) {
  line_index.assign(index_capacity, -1);
  return index_capacity;
}
long vh_index_get(unsigned entry) {
  Require(entry < line_index.size(), "index entry out of range");
  return line_index[entry];
}
void vh_index_set(unsigned entry, long offset) {
  Require(entry < line_index.size(), "index entry out of range");
  line_index[entry] = offset;
}
void vh_index_free(void) { line_index.clear(); }

}  // extern "C"

namespace {

// The list's lines as the reader must give them: split at CR LF pairs
// only (a lone CR or LF stays in its line), or, in a plain file whose first
// LF within its first 4 KB has no CR before it, at every LF; zero bytes
// shown as blanks, cut or padded to 80.
struct Line {
  long start;
  long end;  // where the next line starts
  std::string text;
};

bool LfLines(bool plain) {
  if (!plain) return false;
  size_t lf = image.substr(0, 4096).find('\n');
  return lf != std::string::npos && (lf == 0 || image[lf - 1] != '\r');
}

std::vector<Line> SplitLines(long list_start, bool plain) {
  const std::string end = LfLines(plain) ? "\n" : "\r\n";
  std::vector<Line> lines;
  size_t at = static_cast<size_t>(list_start);
  while (at < image.size()) {
    size_t found = image.find(end, at);
    size_t next = found == std::string::npos ? image.size() : found + end.size();
    std::string text = image.substr(at, (found == std::string::npos ? image.size() : found) - at);
    std::replace(text.begin(), text.end(), '\0', ' ');
    text.resize(VW_LINE_MAX, ' ');
    lines.push_back({static_cast<long>(at), static_cast<long>(next), text});
    at = next;
  }
  return lines;
}

// The layout as the viewer must read it; false for a file it cannot.
bool ExpectedListStart(long* list_start) {
  if (image.size() < 28) return false;
  auto byte = [](size_t i) { return static_cast<unsigned char>(image[i]); };
  long length = vl_image_length(byte(2) | (byte(3) << 8), byte(4) | (byte(5) << 8));
  if (length < 28) return false;
  size_t at = static_cast<size_t>(length);
  for (int i = 0; i < 6; ++i) {
    if (at >= image.size()) return false;
    at += 1 + byte(at);
  }
  if (at >= image.size()) return false;
  *list_start = static_cast<long>(at + 1);
  return true;
}

void CheckLineAt(const std::vector<Line>& lines, long number, const char* slot) {
  Require(number >= 1 && number <= static_cast<long>(lines.size()),
          "a line read past the list: " + std::to_string(number));
  const Line& line = lines[static_cast<size_t>(number - 1)];
  Require(std::string(slot) == line.text, "line " + std::to_string(number) + " reads wrong");
  Require(vr_tell() == line.end, "line " + std::to_string(number) + " ends in the wrong place");
  Require(vw.reader_line == number + 1, "the reader lost its line number");
}

void Walk(FuzzedDataProvider& in, const std::vector<Line>& lines, const std::string& pattern) {
  const long count = static_cast<long>(lines.size());
  char slot[VW_LINE_MAX + 1];
  for (int step = in.ConsumeIntegralInRange(0, 40); step > 0; --step) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: {  // read on
        for (int n = in.ConsumeIntegralInRange(1, 30); n > 0; --n) {
          long number = vw.reader_line;
          if (!vr_read_line(slot)) {
            Require(number == count + 1, "the list ended early at line " + std::to_string(number));
            break;
          }
          CheckLineAt(lines, number, slot);
        }
        break;
      }
      case 1: {  // skip lines, as End does
        for (int n = in.ConsumeIntegralInRange(1, 300); n > 0 && vr_read_line(nullptr); --n) {
        }
        Require(vw.reader_line <= count + 1, "skipped past the list");
        if (vw.reader_line <= count)
          Require(vr_tell() == lines[static_cast<size_t>(vw.reader_line - 1)].start,
                  "a skip ended inside a line");
        break;
      }
      case 2: {  // back to a line seen before
        long number = in.ConsumeIntegralInRange<long>(-2, vw.known_lines + 2);
        vr_seek_line(number);
        long want = std::clamp(number, 1L, vw.known_lines);
        Require(vw.reader_line == want, "the index found another line");
        if (vr_read_line(slot)) CheckLineAt(lines, want, slot);
        else Require(want == count + 1, "a known line is gone");
        break;
      }
      case 3: {  // does a line exist
        long number = in.ConsumeIntegralInRange<long>(1, count + 3);
        int exists = number <= vw.known_lines ? vr_line_exists(number) : -1;
        if (exists >= 0) {
          Require((exists != 0) == (number <= count), "a line exists that the file lacks");
          if (exists) Require(vr_tell() == lines[static_cast<size_t>(number - 1)].start,
                              "an existing line starts elsewhere");
        }
        break;
      }
      default: {  // search on from the line after `from`, as the pager does
        long from = in.ConsumeIntegralInRange<long>(1, std::max(1L, vw.known_lines));
        vr_seek_line(from);
        if (vw.reader_line != from) break;
        long found = 0;
        for (long number = from; vr_read_line(slot); ++number) {
          CheckLineAt(lines, number, slot);
          vt_upper(slot);
          if (vt_find(slot, pattern.c_str()) >= 0) {
            found = number;
            break;
          }
        }
        long expected = 0;
        for (long number = from; number <= count && !expected; ++number) {
          char upper[VW_LINE_MAX + 1];
          std::memcpy(upper, lines[static_cast<size_t>(number - 1)].text.c_str(), sizeof upper);
          vt_upper(upper);
          if (vt_find(upper, pattern.c_str()) >= 0) expected = number;
        }
        Require(found == expected, "the search found line " + std::to_string(found));
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  index_capacity = in.ConsumeIntegralInRange<unsigned>(2, 64);
  bool plain = in.ConsumeIntegralInRange(0, 7) == 0;
  std::string pattern = in.ConsumeRandomLengthString(36);
  pattern.resize(std::strlen(pattern.c_str()));
  if (pattern.empty()) pattern = "AREA";
  vt_upper(pattern.data());
  size_t script = in.ConsumeIntegralInRange<size_t>(0, 64);
  std::vector<uint8_t> moves = in.ConsumeBytes<uint8_t>(script);
  image = in.ConsumeRemainingBytesAsString();

  std::memset(&vw, 0, sizeof vw);
  open_file = false;
  line_index.clear();
  long list_start = 0;
  bool readable = plain || ExpectedListStart(&list_start);
  if (setjmp(failure_exit)) {
    // Only the layout may fail: past its end or with a header that cannot
    // describe its own image. A walk over the list never does.
    Require(!readable, "failed with error " + std::to_string(failure_code));
    Require(failure_code == 100 || failure_code == 11,
            "failed with error " + std::to_string(failure_code));
    return 0;
  }
  vl_read_layout("C:\\FILES\\ALLFILES.EXE", plain ? 1 : 0);
  Require(readable, "the layout read a file it cannot describe");
  Require(vw.list_start == list_start, "the list starts at " + std::to_string(vw.list_start));
  for (const char* site : {vw.bbs_name, vw.sysop_name, vw.phone, vw.ads[0], vw.ads[1], vw.ads[2]})
    Require(std::strlen(site) <= VW_AD_MAX, "a site string overran");
  std::vector<Line> lines = SplitLines(list_start, plain);
  vr_index_start(vw.list_start);
  FuzzedDataProvider walk(moves.data(), moves.size());
  Walk(walk, lines, pattern);
  vr_index_stop();
  vr_close();
  return 0;
}
