/* site_floor: the least that writing a web site of given files can cost on
 * this machine, on one thread. Makes a hidden directory beside the site
 * (mode 0700, as FELM's), writes into it a tree of the listed directories
 * and files of the listed sizes with 64 KB writes, opens it to readers,
 * exchanges it with the site's directory (renameat2 RENAME_EXCHANGE; a
 * plain rename when there is none yet) and removes the old tree.
 *
 *   site_floor <site dir> <list>
 *
 * The list holds a line "<type>\t<size>\t<relative path>" per name of a
 * real site, a directory (type d) before the names in it, as
 * find <site> -mindepth 1 -printf '%y\t%s\t%P\n' prints them; other types
 * are refused. Exit code 0, or 1 with a message on stderr. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kChunk = 64 * 1024 };
static char buffer[kChunk];

static int Fail(const char* what, const char* name) {
  fprintf(stderr, "site_floor: %s %s: %s\n", what, name, strerror(errno));
  return -1;
}

static int WriteFile(int top, const char* name, long long bytes) {
  int fd = openat(top, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot create", name);
  while (bytes > 0) {
    size_t piece = bytes < kChunk ? (size_t)bytes : kChunk;
    if (write(fd, buffer, piece) != (ssize_t)piece) {
      close(fd);
      return Fail("cannot write", name);
    }
    bytes -= (long long)piece;
  }
  if (close(fd) != 0) return Fail("cannot write", name);
  return 0;
}

static int WriteTree(int top, FILE* list) {
  char line[8192];
  while (fgets(line, sizeof line, list) != NULL) {
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    char* size = strchr(line, '\t');
    char* name = size == NULL ? NULL : strchr(size + 1, '\t');
    if (name == NULL || size != line + 1) {
      fprintf(stderr, "site_floor: not a line of the list: %s\n", line);
      return -1;
    }
    ++name;
    if (line[0] == 'd') {
      if (mkdirat(top, name, 0755) != 0) return Fail("cannot make", name);
    } else if (line[0] == 'f') {
      if (WriteFile(top, name, strtoll(size + 1, NULL, 10)) != 0) return -1;
    } else {
      fprintf(stderr, "site_floor: neither a file nor a directory: %s\n", name);
      return -1;
    }
  }
  return ferror(list) ? Fail("cannot read", "the list") : 0;
}

/* Fail for main: the exit code. */
static int Exit(const char* what, const char* name) {
  Fail(what, name);
  return 1;
}

/* Removes what the directory `fd` holds and closes it. */
static int EmptyDirectory(int fd) {
  DIR* dir = fdopendir(fd);
  if (dir == NULL) {
    close(fd);
    return Fail("cannot list", "the old tree");
  }
  int result = 0;
  struct dirent* entry;
  while (result == 0 && (entry = readdir(dir)) != NULL) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    int is_directory = entry->d_type == DT_DIR;
    struct stat st;
    if (entry->d_type == DT_UNKNOWN && fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      is_directory = S_ISDIR(st.st_mode);
    if (is_directory) {
      int inner = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0 || EmptyDirectory(inner) != 0) {
        result = inner < 0 ? Fail("cannot open", name) : -1;
      } else if (unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) {
        result = Fail("cannot remove", name);
      }
    } else if (unlinkat(dirfd(dir), name, 0) != 0) {
      result = Fail("cannot remove", name);
    }
  }
  closedir(dir);
  return result;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: site_floor <site dir> <list>\n", stderr);
    return 1;
  }
  const char* site = argv[1];
  FILE* list = fopen(argv[2], "r");
  if (list == NULL) return Exit("cannot open", argv[2]);
  char hidden[4096];
  const char* slash = strrchr(site, '/');
  int parent_length = slash == NULL ? 0 : (int)(slash - site + 1);
  snprintf(hidden, sizeof hidden, "%.*s.%s.floor.tmp", parent_length, site, site + parent_length);
  memset(buffer, ' ', sizeof buffer);
  if (mkdir(hidden, 0700) != 0) return Exit("cannot make", hidden);
  int top = open(hidden, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return Exit("cannot open", hidden);
  if (WriteTree(top, list) != 0) return 1;
  fclose(list);
  if (fchmod(top, 0755) != 0) return Exit("cannot open to readers", hidden);
  close(top);
  if (renameat2(AT_FDCWD, hidden, AT_FDCWD, site, RENAME_EXCHANGE) != 0) {
    if (errno != ENOENT) return Exit("cannot exchange", site);
    if (rename(hidden, site) != 0) return Exit("cannot rename", hidden);
    return 0;
  }
  /* The hidden name now holds the old tree. */
  int old = open(hidden, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (old < 0) return Exit("cannot open", hidden);
  if (EmptyDirectory(old) != 0) return 1;
  if (rmdir(hidden) != 0) return Exit("cannot remove", hidden);
  return 0;
}
