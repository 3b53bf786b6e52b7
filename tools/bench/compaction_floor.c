/* compaction_floor: the least a crash-safe compaction of a file base can
 * cost on this machine. Reads every area's header and description file with
 * 64 KB reads, writes new header, index and description files of the sizes
 * a compaction produced under temporary names, makes them durable in one
 * syncfs, renames each over the old file and fsyncs the three directories.
 * Nothing is parsed: this is the input and output any replacement that
 * survives a crash must do, in one process.
 *
 *   compaction_floor <file base dir> <sizes file>
 *
 * The sizes file holds one line per area that changes: "<n> <HDR bytes>
 * <IDX bytes> <TXT bytes>". The file base is <dir>/{HDR,IDX,TXT}/FDB<n>.*,
 * as the board generator writes it. Exit code 0, or 1 with a message on
 * stderr. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kChunk = 64 * 1024 };
static char buffer[kChunk];
static const char* const kKinds[3] = {"HDR", "IDX", "TXT"};

static int ReadWhole(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return n < 0 ? -1 : 0;
}

static int WriteSized(const char* path, long long bytes) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  while (bytes > 0) {
    size_t piece = bytes < kChunk ? (size_t)bytes : kChunk;
    if (write(fd, buffer, piece) != (ssize_t)piece) {
      close(fd);
      return -1;
    }
    bytes -= (long long)piece;
  }
  return close(fd);
}

static int SyncPath(const char* path, int whole_file_system) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = whole_file_system ? syncfs(fd) : fsync(fd);
  close(fd);
  return result;
}

struct Area {
  long number;
  long long sizes[3];
};

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: compaction_floor <file base dir> <sizes file>\n", stderr);
    return 1;
  }
  const char* base = argv[1];
  FILE* list = fopen(argv[2], "r");
  if (list == NULL) goto failed;
  struct Area* areas = NULL;
  size_t count = 0, capacity = 0;
  struct Area area;
  while (fscanf(list, "%ld %lld %lld %lld", &area.number, &area.sizes[0], &area.sizes[1],
                &area.sizes[2]) == 4) {
    if (count == capacity) {
      capacity = capacity ? 2 * capacity : 256;
      areas = realloc(areas, capacity * sizeof *areas);
      if (areas == NULL) goto failed;
    }
    areas[count++] = area;
  }
  fclose(list);

  char path[4096], temp[4096];
  for (size_t i = 0; i < count; ++i) {
    for (int k = 0; k < 3; k += 2) { /* HDR and TXT are read */
      snprintf(path, sizeof path, "%s/%s/FDB%ld.%s", base, kKinds[k], areas[i].number, kKinds[k]);
      if (ReadWhole(path) != 0) goto failed;
    }
    for (int k = 0; k < 3; ++k) {
      snprintf(temp, sizeof temp, "%s/%s/FDB%ld.$%.2s", base, kKinds[k], areas[i].number, kKinds[k]);
      if (WriteSized(temp, areas[i].sizes[k]) != 0) goto failed;
    }
  }
  snprintf(path, sizeof path, "%s/HDR", base);
  if (SyncPath(path, 1) != 0) goto failed;
  for (size_t i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      snprintf(temp, sizeof temp, "%s/%s/FDB%ld.$%.2s", base, kKinds[k], areas[i].number, kKinds[k]);
      snprintf(path, sizeof path, "%s/%s/FDB%ld.%s", base, kKinds[k], areas[i].number, kKinds[k]);
      if (rename(temp, path) != 0) goto failed;
    }
  }
  for (int k = 0; k < 3; ++k) {
    snprintf(path, sizeof path, "%s/%s", base, kKinds[k]);
    if (SyncPath(path, 0) != 0) goto failed;
  }
  free(areas);
  return 0;
failed:
  perror("compaction_floor");
  return 1;
}
