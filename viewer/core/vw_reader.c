#include "vw_reader.h"

#include <string.h>

#include "vw_state.h"

/* Places of failure, shown in the run-time error line. */
#define SITE_OPEN 1
#define SITE_SEEK 2
#define SITE_READ 3
#define SITE_PAST_END 4
#define SITE_CLOSE 5

void vr_open(const char *path) {
  int code = vh_open(path, &vw.file.handle);
  if (code != 0) vw_fail(code, SITE_OPEN);
  vw.file.buffer_start = 0;
  vw.file.length = 0;
  vw.file.at = 0;
  vw.file_open = 1;
}

void vr_close(void) {
  int code = vh_close(vw.file.handle);
  vw.file_open = 0;
  if (code != 0) vw_fail(code, SITE_CLOSE);
}

void vr_seek(long position) {
  VwFile *f = &vw.file;
  int code;
  if (position >= f->buffer_start && position <= f->buffer_start + (long)f->length) {
    f->at = (unsigned)(position - f->buffer_start);
    return;
  }
  code = vh_seek(f->handle, position);
  if (code != 0) vw_fail(code, SITE_SEEK);
  f->buffer_start = position;
  f->length = 0;
  f->at = 0;
}

long vr_tell(void) { return vw.file.buffer_start + (long)vw.file.at; }

int vr_getc(void) {
  VwFile *f = &vw.file;
  int code;
  if (f->at >= f->length) {
    f->buffer_start += (long)f->length;
    f->at = 0;
    f->length = 0;
    code = vh_read(f->handle, f->buffer, VW_BUFFER, &f->length);
    if (code != 0) vw_fail(code, SITE_READ);
    if (f->length == 0) return -1;
  }
  return (unsigned char)f->buffer[f->at++];
}

int vr_need_byte(void) {
  int c = vr_getc();
  /* 100 is the run time's "Disk read error": a read past the end. */
  if (c < 0) vw_fail(100, SITE_PAST_END);
  return c;
}

void vr_index_start(long list_start) {
  vw.index_capacity = vh_index_alloc();
  /* 8 is "Insufficient memory". */
  if (vw.index_capacity < 2) vw_fail(8, SITE_OPEN);
  vw.stride = 1;
  vw.index_used = 1;
  vh_index_set(0, list_start);
  vw.known_lines = 1;
  vw.reader_line = 1;
  vr_seek(list_start);
}

void vr_index_stop(void) { vh_index_free(); }

/* Keeps every second start and doubles the stride. */
static void thin_index(void) {
  unsigned k;
  for (k = 0; 2 * k < vw.index_used; ++k) vh_index_set(k, vh_index_get(2 * k));
  vw.index_used = k;
  vw.stride *= 2;
}

/* Notes that line `line` starts at `offset`, the first time it is seen. */
static void note_line_start(long line, long offset) {
  long entry;
  if (line != vw.known_lines + 1) return;
  vw.known_lines = line;
  if ((line - 1) % vw.stride != 0) return;
  entry = (line - 1) / vw.stride;
  if (entry >= (long)vw.index_capacity) {
    thin_index();
    if ((line - 1) % vw.stride != 0) return;
    entry = (line - 1) / vw.stride;
  }
  vh_index_set((unsigned)entry, offset);
  vw.index_used = (unsigned)entry + 1;
}

void vr_seek_line(long line) {
  long entry;
  long base;
  if (line < 1) line = 1;
  if (line > vw.known_lines) line = vw.known_lines;
  if (line == vw.reader_line) return;
  entry = (line - 1) / vw.stride;
  if (entry >= (long)vw.index_used) entry = vw.index_used - 1;
  base = 1 + entry * vw.stride;
  /* Reading on from where we are is cheaper when it is closer. */
  if (!(vw.reader_line > base && vw.reader_line < line)) {
    vr_seek(vh_index_get((unsigned)entry));
    vw.reader_line = base;
  }
  while (vw.reader_line < line)
    if (!vr_read_line(0)) break;
}

/* Moves past the end of the line, the next CR LF pair (the next LF in a
 * file of LF lines) or the end of the file, a buffer at a time: End and
 * long searches skip many lines. `c` is the line's first byte, already
 * read. */
static void skip_line(int c) {
  VwFile *f = &vw.file;
  char *found;
  int end = vw.lf_lines ? '\n' : '\r';
  for (;;) {
    if (c == '\n' && vw.lf_lines) return;
    if (c == '\r' && !vw.lf_lines) {
      c = vr_getc();
      if (c == '\n' || c < 0) return;
      continue; /* a lone CR; the byte after it may start the pair */
    }
    if (f->at < f->length) {
      found = (char *)memchr(f->buffer + f->at, end, f->length - f->at);
      if (found) {
        f->at = (unsigned)(found - f->buffer) + 1;
        c = end;
        continue;
      }
      f->at = f->length;
    }
    c = vr_getc();
    if (c < 0) return;
  }
}

int vr_read_line(char *slot) {
  int length = 0;
  int c = vr_getc();
  if (c < 0) return 0;
  if (!slot) {
    skip_line(c);
  } else {
    /* Only a CR LF pair ends the line: a lone CR or LF is a character of
     * it and shows as its PC glyph. A NUL becomes a space, as slots are
     * zero-ended strings. */
    while (c >= 0) {
      if (c == '\n' && vw.lf_lines) break;
      if (c == '\r' && !vw.lf_lines) {
        c = vr_getc();
        if (c == '\n') break;
        if (length < VW_LINE_MAX) slot[length++] = '\r';
        continue;
      }
      if (length < VW_LINE_MAX) slot[length++] = c ? (char)c : ' ';
      c = vr_getc();
    }
    while (length < VW_LINE_MAX) slot[length++] = ' ';
    slot[VW_LINE_MAX] = 0;
  }
  ++vw.reader_line;
  note_line_start(vw.reader_line, vr_tell());
  return 1;
}

int vr_line_exists(long line) {
  int c;
  vr_seek_line(line);
  if (vw.reader_line != line) return 0;
  c = vr_getc();
  if (c < 0) return 0;
  vr_seek(vr_tell() - 1);
  return 1;
}
