/* disk_floor: the least a list run can cost on this machine. Reads
 * FILES.RA and every area's header and description file with 64 KB reads,
 * writes as many bytes as FELM's two lists into temporary files with
 * 64 KB writes, and renames them over the old lists, all in one process.
 *
 *   disk_floor <board dir> <areas> <list 1> <bytes 1> [<list 2> <bytes 2>]
 *
 * The file database is <board dir>/FDB/{HDR,TXT}/FDB<n>.{HDR,TXT}, as the
 * board generator writes it. Exit code 0, or 1 with a message on stderr. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kChunk = 64 * 1024 };
static char buffer[kChunk];

static int ReadWhole(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0; /* FELM skips a missing area file too */
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return n < 0 ? -1 : 0;
}

static int WriteList(const char* target, long long bytes) {
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.floor", target);
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  while (bytes > 0) {
    size_t piece = bytes < kChunk ? (size_t)bytes : kChunk;
    if (write(fd, buffer, piece) != (ssize_t)piece) {
      close(fd);
      return -1;
    }
    bytes -= (long long)piece;
  }
  if (close(fd) != 0) return -1;
  return rename(temp, target);
}

int main(int argc, char** argv) {
  if (argc != 5 && argc != 7) {
    fputs("usage: disk_floor <board dir> <areas> <list> <bytes> [<list> <bytes>]\n", stderr);
    return 1;
  }
  const char* board = argv[1];
  long areas = strtol(argv[2], NULL, 10);
  char path[4096];
  snprintf(path, sizeof path, "%s/FILES.RA", board);
  if (ReadWhole(path) != 0) goto failed;
  for (long n = 1; n <= areas; ++n) {
    snprintf(path, sizeof path, "%s/FDB/HDR/FDB%ld.HDR", board, n);
    if (ReadWhole(path) != 0) goto failed;
    snprintf(path, sizeof path, "%s/FDB/TXT/FDB%ld.TXT", board, n);
    if (ReadWhole(path) != 0) goto failed;
  }
  memset(buffer, ' ', sizeof buffer);
  for (int list = 3; list + 1 < argc; list += 2) {
    if (WriteList(argv[list], strtoll(argv[list + 1], NULL, 10)) != 0) goto failed;
  }
  return 0;
failed:
  perror("disk_floor");
  return 1;
}
