/* written_bytes: runs a command and writes the bytes its processes handed
 * to write calls (the wchar of /proc/<pid>/io, the threads' and reaped
 * children's included) to a file. The count is read while the ended
 * command waits to be reaped (waitid WNOWAIT), so nothing runs beside it.
 *
 *   written_bytes <count file> <command> [<argument> ...]
 *
 * Exit code: the command's, or 1 with a message on stderr. */
#define _GNU_SOURCE
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: written_bytes <count file> <command> [<argument> ...]\n", stderr);
    return 1;
  }
  pid_t child = fork();
  if (child < 0) {
    perror("written_bytes: fork");
    return 1;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    perror("written_bytes: exec");
    _exit(127);
  }
  siginfo_t info;
  if (waitid(P_PID, (id_t)child, &info, WEXITED | WNOWAIT) != 0) {
    perror("written_bytes: waitid");
    return 1;
  }
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/io", (int)child);
  long long written = -1;
  FILE* io = fopen(path, "r");
  if (io != NULL) {
    char line[256];
    while (fgets(line, sizeof line, io) != NULL)
      if (sscanf(line, "wchar: %lld", &written) == 1) break;
    fclose(io);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (written < 0) {
    fprintf(stderr, "written_bytes: no count in %s\n", path);
    return 1;
  }
  FILE* out = fopen(argv[1], "w");
  if (out == NULL || fprintf(out, "%lld\n", written) < 0 || fclose(out) != 0) {
    perror("written_bytes: cannot write the count");
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
