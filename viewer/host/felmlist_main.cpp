// felmlist: pages a FELM list in a Linux terminal, a self-viewing .EXE list
// or a plain text list, with the keys and screens of the DOS viewer inside
// the .EXE; "felmlist FILE /X" exports the list to FILE with its last three
// characters replaced by TXT, as the DOS viewer does.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "felm_version.h"
#include "terminal_viewer_host.h"
#include "viewer_host.h"

namespace {

const char kUsage[] =
    "usage: felmlist FILE [/X] | --help | -h | --version\n"
    "Pages a FELM list (a self-viewing .EXE list or a plain text list) in the\n"
    "terminal. With /X (or /x) the list of a self-viewing .EXE is exported to\n"
    "a .TXT file instead: the name of FILE with its last three characters\n"
    "replaced by TXT.\n"
    "Keys: arrows, PgUp, PgDn, Home, End, Space, S search, L search again,\n"
    "N next area, I info, F1 help, Left/Right colours, C save colours, Esc.\n";

bool IsExport(const std::string& argument) { return argument == "/X" || argument == "/x"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("felmlist (FELM) %s\n", felm::kFelmVersionText);
    return 0;
  }
  if (argc < 2 || argc > 3 || (argc == 3 && !IsExport(argv[2]))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string path = argv[1];
  std::string argument = argc == 3 ? argv[2] : "";
  bool interactive = argument.empty();
  bool plain_text = !felm::LooksLikeViewerExe(path);
  // A file that cannot be opened is left to the viewer, which reports it
  // as the DOS viewer does ("Runtime error 2").
  if (!interactive && plain_text && felm::IsReadableFile(path)) {
    std::fprintf(stderr,
                 "felmlist: %s is a plain text list, not a self-viewing .EXE: there is nothing "
                 "to export\n",
                 path.c_str());
    return 2;
  }
  if (interactive && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) {
    std::fprintf(stderr, "felmlist: paging needs a terminal; export with: felmlist %s /X\n",
                 path.c_str());
    return 2;
  }
  if (interactive) felm::InstallTerminalRestoreOnSignals();
  felm::TerminalViewerHost host(STDIN_FILENO, STDOUT_FILENO, interactive);
  return felm::RunViewer(&host, path, argument, plain_text);
}
