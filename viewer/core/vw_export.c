/*
 * Copies the list text out of the viewer's own file in chunks of 512 bytes, showing progress as it
 * goes. The target name is compared with the source before the create, because creating a file
 * empties it. Reading then starts at list_start, behind whatever precedes the list. A failed
 * create, write or close goes to vw_fail and does not come back.
 */
#include "vw_export.h"

#include <string.h>

#include "vw_reader.h"
#include "vw_state.h"
#include "vw_text.h"

#define SITE_CREATE 30
#define SITE_WRITE 31
#define SITE_CLOSE 32
#define SITE_SAME_FILE 33

/* Works by position and does not look for the dot: LIST.EXE becomes LIST.TXT. A path under three
   characters gets TXT appended, so `name` needs room for three characters more than the path. */
void vx_export_name(char *name, const char *own_path) {
  int length = strlen(own_path);
  strcpy(name, own_path);
  if (length >= 3) length -= 3;
  strcpy(name + length, "TXT");
}

static int same_name(const char *a, const char *b) {
  char x[sizeof(vw.own_path)];
  char y[sizeof(vw.own_path)];
  vt_copy(x, a, sizeof(x) - 1);
  vt_copy(y, b, sizeof(y) - 1);
  vt_upper(x);
  vt_upper(y);
  return strcmp(x, y) == 0;
}

static void note_progress(long line) {
  char text[40];
  strcpy(text, "Exporting line ");
  vt_number(text + strlen(text), line, 5);
  vh_export_note(3, text);
}

static void note_message(int row, const char *start, const char *middle) {
  char text[2 * sizeof(vw.own_name) + 80];
  strcpy(text, start);
  strcat(text, vw.own_name);
  strcat(text, middle);
  strcat(text, vw.own_stem);
  strcat(text, ".TXT.");
  vh_export_note(row, text);
}

/* Writes `count` bytes; a failure ends the viewer. */
static void write_out(int handle, const char *data, unsigned count) {
  int code;
  /* Reached with 0 when the list is empty or its length is a multiple of 512. */
  if (count == 0) return;
  code = vh_write(handle, data, count);
  if (code != 0) vw_fail(code, SITE_WRITE);
}

void vx_export(void) {
  char name[sizeof(vw.own_path) + 4];
  char chunk[512];
  unsigned used = 0;
  long lines = 0;
  int handle;
  int code;
  int c;
  vx_export_name(name, vw.own_path);
  /* A plain list named ...TXT would be emptied before it is read. 5 is
   * "File access denied". */
  if (same_name(name, vw.own_path)) vw_fail(5, SITE_SAME_FILE);
  note_message(1, "Exporting the list contained in ", " to ");
  code = vh_create(name, &handle);
  if (code != 0) vw_fail(code, SITE_CREATE);
  vr_seek(vw.list_start);
  while ((c = vr_getc()) >= 0) {
    chunk[used++] = (char)c;
    if (used == sizeof(chunk)) {
      write_out(handle, chunk, used);
      used = 0;
    }
    if (c == '\n' && (++lines & 15) == 0) note_progress(lines);
  }
  write_out(handle, chunk, used);
  note_progress(lines);
  code = vh_close(handle);
  if (code != 0) vw_fail(code, SITE_CLOSE);
  note_message(5, "The list contained in ", " has been exported to ");
  vh_goto(1, 6);
}
