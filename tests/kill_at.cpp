// kill_at <microseconds> <program> [arguments...]: starts the program, and
// kills it with SIGKILL after the given time. Exits 0 when the kill ended
// it, 3 when it had already ended by itself, 2 when it could not start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: kill_at <microseconds> <program> [arguments...]\n", stderr);
    return 2;
  }
  const long delay = std::strtol(argv[1], nullptr, 10);
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  usleep(static_cast<useconds_t>(delay > 0 ? delay : 0));
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 3;
}
