// felm-viewer-shots: the host build's screens for the DOS viewer's scripted
// runs, so a test can compare the two builds screen for screen.
//   felm-viewer-shots KEYS.BIN OUTDIR FILE...
// runs the viewer on each FILE in turn with the BIOS key words of KEYS.BIN
// (the script goes on from one file to the next; Esc once it is used up)
// and writes the screen at every key wait to OUTDIR/SCRnnn.BIN as the DOS
// text buffer holds it (character and attribute, 80 x 25), nnn counting
// every key wait. The introduction's wait of each file is counted but not
// written: on DOS that screen holds console text.
//   felm-viewer-shots --text SCR.BIN
// prints the 25 rows of a screen file, trailing blanks cut.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "virtual_viewer_host.h"

namespace {

std::string ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ScreenBytes(const felm::VirtualViewerHost& host) {
  std::string bytes;
  for (int row = 1; row <= 25; ++row) {
    std::string text = host.Row(row);
    for (int column = 1; column <= 80; ++column) {
      bytes += text[column - 1];
      bytes += static_cast<char>(host.Attribute(column, row));
    }
  }
  return bytes;
}

int PrintText(const std::string& name) {
  std::string bytes = ReadWhole(name);
  if (bytes.size() < 4000) {
    std::fprintf(stderr, "felm-viewer-shots: %s is not a screen file\n", name.c_str());
    return 1;
  }
  for (int row = 0; row < 25; ++row) {
    std::string text;
    for (int column = 0; column < 80; ++column) text += bytes[row * 160 + column * 2];
    text.erase(text.find_last_not_of(' ') + 1);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--text") return PrintText(argv[2]);
  if (argc < 4) {
    std::fprintf(stderr, "usage: felm-viewer-shots KEYS.BIN OUTDIR FILE... | --text SCR.BIN\n");
    return 2;
  }
  std::string script = ReadWhole(argv[1]);
  std::vector<unsigned> keys;
  for (size_t i = 0; i + 1 < script.size(); i += 2)
    keys.push_back(static_cast<unsigned char>(script[i]) |
                   (static_cast<unsigned char>(script[i + 1]) << 8));
  std::string out = argv[2];
  int shot = 0;
  size_t used = 0;
  for (int i = 3; i < argc; ++i) {
    felm::VirtualViewerHost host;
    host.Keys(std::vector<unsigned>(keys.begin() + static_cast<long>(used), keys.end()));
    host.OnKeyWait([&host, &shot, &out](int index) {
      char name[16];
      std::snprintf(name, sizeof(name), "/SCR%03d.BIN", shot++);
      if (index > 0) std::ofstream(out + name, std::ios::binary) << ScreenBytes(host);
    });
    felm::RunViewer(&host, argv[i], "", false);
    used += std::min<size_t>(static_cast<size_t>(host.keys_read()), keys.size() - used);
  }
  return 0;
}
