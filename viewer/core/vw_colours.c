/*
 * Loads and saves the two list colours as decimal lines. Loading is lenient: a file that cannot be
 * opened or read leaves the colours in vw as they were, so vp_run sets its defaults first. Saving
 * is strict, and a failed create, write or close ends in vw_fail.
 */
#include "vw_colours.h"

#include <stdio.h>
#include <string.h>

#include "vw_state.h"

#define SITE_COLOUR_WRITE 20
#define SITE_COLOUR_CLOSE 21

int vc_number(const char *text) {
  int value = 0;
  int negative = 0;
  const char *p = text;
  while (*p == ' ') ++p;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  while (*p >= '0' && *p <= '9') {
    /* Further digits are skipped once the value reaches 1000, so it stays at 9999 or less and fits
       a 16-bit int. */
    if (value < 1000) value = value * 10 + (*p - '0');
    ++p;
  }
  while (*p == ' ') ++p;
  /* Like the run time's number conversion: trailing text makes it invalid. */
  if (*p != 0) return 0;
  return negative ? -value : value;
}

/* The first two lines of the file, at most 31 characters each. */
static int read_lines(int handle, char lines[2][32]) {
  char buffer[64];
  unsigned got = 0;
  unsigned i;
  int line = 0;
  int length = 0;
  /* Both lines start empty, so a short file yields an empty string, which vc_number turns into 0. */
  lines[0][0] = lines[1][0] = 0;
  if (vh_read(handle, buffer, sizeof(buffer), &got) != 0) return 0;
  for (i = 0; i < got && line < 2; ++i) {
    if (buffer[i] == '\n' || buffer[i] == '\r') {
      /* CR LF counts as one line end; otherwise the LF would end an empty second line and the
         background would be lost. */
      if (buffer[i] == '\r' && i + 1 < got && buffer[i + 1] == '\n') ++i;
      ++line;
      length = 0;
      continue;
    }
    if (length < 31) {
      lines[line][length++] = buffer[i];
      lines[line][length] = 0;
    }
  }
  return 1;
}

void vc_load_colours(void) {
  int handle;
  char lines[2][32];
  if (vh_open(VC_FILE, &handle) != 0) return;
  if (read_lines(handle, lines)) {
    /* Out-of-range values are taken modulo the colour count, as the
     * attribute byte would. */
    vw.foreground = vc_number(lines[0]) & 15;
    /* A background of 9 becomes 1, and -1 becomes 7. */
    vw.background = vc_number(lines[1]) & 7;
  }
  vh_close(handle);
}

void vc_save_colours(void) {
  int handle;
  int code;
  char text[32];
  sprintf(text, "%d\r\n%d\r\n", vw.foreground, vw.background);
  code = vh_create(VC_FILE, &handle);
  if (code != 0) vw_fail(code, SITE_COLOUR_WRITE);
  code = vh_write(handle, text, strlen(text));
  if (code != 0) vw_fail(code, SITE_COLOUR_WRITE);
  code = vh_close(handle);
  if (code != 0) vw_fail(code, SITE_COLOUR_CLOSE);
}
