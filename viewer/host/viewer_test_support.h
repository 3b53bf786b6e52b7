#ifndef FELM_VIEWER_HOST_VIEWER_TEST_SUPPORT_H_
#define FELM_VIEWER_HOST_VIEWER_TEST_SUPPORT_H_

// Self-viewing list files for the viewer's tests, and the keys to drive it.

#include <array>
#include <string>
#include <vector>

#include "virtual_viewer_host.h"

namespace felm::viewer_test {

// BIOS key words.
constexpr unsigned kEsc = 0x011B, kEnter = 0x1C0D, kBackspace = 0x0E08, kSpace = 0x3920;
constexpr unsigned kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr unsigned kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100;
constexpr unsigned kF1 = 0x3B00;
constexpr unsigned kS = 0x1F73, kL = 0x2673, kN = 0x316E, kI = 0x1769, kC = 0x2E63;
constexpr unsigned kQ = 0x1071;

// The keys that type `text` (characters only, as the search prompt reads).
std::vector<unsigned> Typed(const std::string& text);

struct ListSpec {
  std::string bbs_name = "The Byte Barn";
  std::string sysop_name = "Sam Sysop";
  std::string phone = "+1-555-0100";
  std::array<std::string, 3> ads = {"Open 24 hours", "", "Two nodes"};
  int kind = 1;
  std::string text;
};

// The bytes of a list in executable form: a small MZ image, the six
// strings, the kind, the text.
std::string ViewerFile(const ListSpec& layout);
// The size of the image ViewerFile puts in front.
size_t ImageSize();
// "Entry 1\r\n" ... "Entry n\r\n".
std::string NumberedLines(int count);

// A temporary directory that is the current directory while it lives
// (FELMLIST.COL is looked for there).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Runs the viewer on `file` and keeps a picture of the screen at every key
// wait: shots[k] is the screen when key k was asked for (key 0 is the
// introduction's).
struct Session {
  explicit Session(int rows = 25) : host(rows) {}
  int Run(const std::string& file, const std::string& argument = "", bool plain = false);
  VirtualViewerHost host;
  std::vector<std::string> shots;
  std::vector<std::string> second_rows;  // row 2 at each key wait
  // Every row at each key wait, screens[k][r - 1] for row r (trailing
  // blanks cut): unlike the pictures, safe for rows that hold an LF glyph.
  std::vector<std::vector<std::string>> screens;
};

}  // namespace felm::viewer_test

#endif  // FELM_VIEWER_HOST_VIEWER_TEST_SUPPORT_H_
