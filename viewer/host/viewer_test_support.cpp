/*
 * Gives the viewer tests their input files, a scratch directory and a recorded run. ViewerFile
 * builds the bytes of a list, TempDir writes them to disk and returns the full path, and
 * Session::Run plays the viewer on it while storing the screen at each key wait.
 */
#include "viewer_test_support.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mz_header.h"

namespace felm::viewer_test {

std::vector<unsigned> Typed(const std::string& text) {
  std::vector<unsigned> keys;
  // The keys carry the character alone, with scan code 0, and Enter ends the input.
  for (unsigned char c : text) keys.push_back(c);
  keys.push_back(kEnter);
  return keys;
}

size_t ImageSize() { return 300; }

std::string ViewerFile(const ListSpec& layout) {
  // The filler is kMzHeaderSize shorter than ImageSize() to leave room for the header.
  std::string file = WrapComAsMz(std::string(ImageSize() - kMzHeaderSize, '\x90'));
  auto add = [&file](const std::string& text) {
    // One length byte comes before each string, so "abc" becomes 03 61 62 63 and a text may have
    // at most 255 bytes.
    file += static_cast<char>(text.size());
    file += text;
  };
  add(layout.bbs_name);
  add(layout.sysop_name);
  add(layout.phone);
  for (const std::string& ad : layout.ads) add(ad);
  file += static_cast<char>(layout.kind);
  return file + layout.text;
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Entry " + std::to_string(i) + "\r\n";
  return text;
}

TempDir::TempDir() {
  char buffer[PATH_MAX];
  // The old directory is noted before the change, so that the destructor can go back to it.
  previous_ = getcwd(buffer, sizeof(buffer)) ? buffer : "/";
  char pattern[] = "/tmp/felm-viewer-test.XXXXXX";
  path_ = mkdtemp(pattern);
  if (chdir(path_.c_str()) != 0) path_.clear();
}

TempDir::~TempDir() {
  // The process leaves the directory before deleting it; if it cannot, the files stay.
  if (chdir(previous_.c_str()) != 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::string full = path_ + "/" + name;
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const std::string& name) const {
  return access((path_ + "/" + name).c_str(), F_OK) == 0;
}

int Session::Run(const std::string& file, const std::string& argument, bool plain) {
  // The three lists grow together, so one index means the same key wait in each of them. A second
  // Run on the same session adds to them.
  host.OnKeyWait([this](int) {
    shots.push_back(host.Picture());
    second_rows.push_back(host.RowText(2));
    std::vector<std::string> rows;
    for (int row = 1; row <= host.ScreenRows(); ++row) rows.push_back(host.RowText(row));
    screens.push_back(std::move(rows));
  });
  return RunViewer(&host, file, argument, plain);
}

}  // namespace felm::viewer_test
