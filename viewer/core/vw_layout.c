/*
 * Opens the viewer's own file and fills vw with its names, the site strings, the list kind and the
 * offset of the list text. The fields must be read strictly in file order, since each string's
 * length decides where the next begins and list_start is just the reader's position after the kind
 * byte. A plain list skips all that and only has its line ends probed.
 */
#include "vw_layout.h"

#include <string.h>

#include "vw_reader.h"
#include "vw_state.h"
#include "vw_text.h"

#define HEADER_SIZE 28
#define SITE_FORMAT 6

/* A last-page count of 0 means that page is full: 2 pages give 1024 bytes, while 2 pages with a
   count of 100 give 612. The arithmetic is in longs because a 16-bit int would overflow. */
long vl_image_length(unsigned last_page_bytes, unsigned pages) {
  if (last_page_bytes == 0) return (long)pages * 512L;
  return ((long)pages - 1L) * 512L + (long)last_page_bytes;
}

/* Splits the path into the name with and without its extension. */
static void take_names(const char *path) {
  const char *name = path;
  const char *p;
  char *dot;
  for (p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  vt_copy(vw.own_path, path, sizeof(vw.own_path) - 1);
  vt_copy(vw.own_name, name, sizeof(vw.own_name) - 1);
  strcpy(vw.own_stem, vw.own_name);
  /* Searched in the bare name, so a dot in a directory name cannot cut the stem. */
  dot = strrchr(vw.own_stem, '.');
  if (dot) *dot = 0;
}

/* A length byte and its characters; the first `keep` are stored. */
static void read_string(char *dst, int keep) {
  int length = vr_need_byte();
  int i;
  int c;
  int stored = 0;
  for (i = 0; i < length; ++i) {
    /* Characters beyond `keep` are still read, or the next string would start at the wrong offset.
       A zero byte is stored as a space so that it does not end the string early. */
    c = vr_need_byte();
    if (stored < keep) dst[stored++] = c ? (char)c : ' ';
  }
  dst[stored] = 0;
}

static long read_image_length(void) {
  unsigned char header[HEADER_SIZE];
  int i;
  long image;
  for (i = 0; i < HEADER_SIZE; ++i) header[i] = (unsigned char)vr_need_byte();
  image = vl_image_length(header[2] | (header[3] << 8), header[4] | (header[5] << 8));
  /* 11 is "Format invalid": the header cannot describe its own image. */
  if (image < HEADER_SIZE) vw_fail(11, SITE_FORMAT);
  return image;
}

/* Looks at the file's first line end, within its first 4 KB. */
static int first_line_end_is_lone_lf(void) {
  int previous = 0;
  int c;
  long read;
  for (read = 0; read < 4096L && (c = vr_getc()) >= 0; ++read) {
    if (c == '\n') return previous != '\r';
    previous = c;
  }
  return 0;
}

void vl_read_layout(const char *own_path, int plain_text) {
  int i;
  take_names(own_path);
  vr_open(vw.own_path);
  vw.bbs_name[0] = vw.sysop_name[0] = vw.phone[0] = 0;
  for (i = 0; i < 3; ++i) vw.ads[i][0] = 0;
  if (plain_text) {
    vw.list_kind = 0;
    vw.list_start = 0;
    vw.lf_lines = first_line_end_is_lone_lf();
    /* The line-end probe has moved the reader, so it goes back to the list's first byte. */
    vr_seek(0L);
    return;
  }
  vr_seek(read_image_length());
  read_string(vw.bbs_name, VW_SITE_MAX);
  read_string(vw.sysop_name, VW_SITE_MAX);
  read_string(vw.phone, VW_SITE_MAX);
  for (i = 0; i < 3; ++i) read_string(vw.ads[i], VW_AD_MAX);
  vw.list_kind = vr_need_byte();
  vw.list_start = vr_tell();
}
