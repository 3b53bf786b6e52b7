// make_stub COM EXE CPP: wraps the DOS viewer .COM built by the 16-bit
// compiler into a DOS executable and writes it as a C++ byte array, so that
// felm carries the viewer inside its own program file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "mz_header.h"

namespace {

bool ReadWhole(const char* name, std::string* bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string ByteArraySource(const std::string& exe) {
  std::ostringstream out;
  out << "// Generated at build time from the viewer's sources; not edited.\n"
      << "#include \"viewer_stub.h\"\n\nnamespace felm {\nnamespace {\n"
      << "const unsigned char kStub[" << exe.size() << "] = {";
  for (size_t i = 0; i < exe.size(); ++i) {
    if (i % 16 == 0) out << "\n ";
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(exe[i])) << ',';
  }
  out << "\n};\n}  // namespace\n\nstd::string_view ViewerStub() {\n"
      << "  return std::string_view(reinterpret_cast<const char*>(kStub), sizeof(kStub));\n"
      << "}\n\n}  // namespace felm\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_stub VIEWER.COM VIEWER.EXE viewer_stub_data.cpp\n");
    return 2;
  }
  std::string com;
  if (!ReadWhole(argv[1], &com)) {
    std::fprintf(stderr, "make_stub: cannot read %s\n", argv[1]);
    return 1;
  }
  // A .COM runs in one 64 KB segment from offset 100h.
  if (com.empty() || com.size() > 0xFF00) {
    std::fprintf(stderr, "make_stub: %s is %zu bytes; a viewer must be 1 to 65,280\n", argv[1],
                 com.size());
    return 1;
  }
  std::string exe = felm::WrapComAsMz(com);
  if (felm::MzImageLength(exe) != static_cast<int64_t>(exe.size())) {
    std::fprintf(stderr, "make_stub: the header does not describe the image\n");
    return 1;
  }
  std::ofstream(argv[2], std::ios::binary) << exe;
  std::ofstream(argv[3], std::ios::binary) << ByteArraySource(exe);
  return 0;
}
