// felmlist: pages a FELM list in a Linux terminal, a self-viewing .EXE list
// or a plain text list, with the keys and screens of the DOS viewer inside
// the .EXE; "felmlist FILE /X" exports the list to FILE with its last three
// characters replaced by TXT, as the DOS viewer does.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "terminal_viewer_host.h"
#include "viewer_host.h"

namespace {

const char kUsage[] =
    "usage: felmlist FILE [/X]\n"
    "Pages a FELM list (a self-viewing .EXE list or a plain text list) in the\n"
    "terminal. With /X (or /x) the list is exported to a .TXT file instead:\n"
    "the name of FILE with its last three characters replaced by TXT.\n"
    "Keys: arrows, PgUp, PgDn, Home, End, Space, S search, L search again,\n"
    "N next area, I info, F1 help, Left/Right colours, C save colours, Esc.\n";

bool IsExport(const std::string& argument) { return argument == "/X" || argument == "/x"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2 || argc > 3 || (argc == 3 && !IsExport(argv[2]))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string path = argv[1];
  std::string argument = argc == 3 ? argv[2] : "";
  bool interactive = argument.empty();
  if (interactive && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) {
    std::fprintf(stderr, "felmlist: paging needs a terminal; export with: felmlist %s /X\n",
                 path.c_str());
    return 2;
  }
  if (interactive) felm::InstallTerminalRestoreOnSignals();
  felm::TerminalViewerHost host(STDIN_FILENO, STDOUT_FILENO, interactive);
  return felm::RunViewer(&host, path, argument, !felm::LooksLikeViewerExe(path));
}
