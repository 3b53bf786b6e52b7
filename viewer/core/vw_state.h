/* State shared by the parts of the viewer core. One viewer runs per
 * program, so the state is one record. */
#ifndef VW_STATE_H
#define VW_STATE_H

#include "vw_host.h"

#define VW_TITLE "Quorvel v1.01"
#define VW_SITE_MAX 49
#define VW_AD_MAX 65
#define VW_LINE_MAX 80

/* Buffered reading of the viewer's own file. */
#define VW_BUFFER 2048
typedef struct {
  int handle;
  long buffer_start; /* file offset of buffer[0] */
  unsigned length;   /* bytes in the buffer */
  unsigned at;       /* next byte in the buffer */
  char buffer[VW_BUFFER];
} VwFile;

typedef struct {
  /* From the file's layout. */
  char own_path[128];
  char own_name[80];      /* name with extension */
  char own_stem[80];      /* name without extension */
  char bbs_name[VW_SITE_MAX + 1];
  char sysop_name[VW_SITE_MAX + 1];
  char phone[VW_SITE_MAX + 1];
  char ads[3][VW_AD_MAX + 1];
  int list_kind;
  long list_start;
  /* Set for a plain text file whose first line end is a lone LF (a Linux
   * text file): there every LF ends a line. A list FELM writes starts with
   * a CR LF pair, and only CR LF pairs end its lines. */
  int lf_lines;
  VwFile file;
  int file_open;

  /* The line index: entry k holds the start of line 1 + k * stride. When it
   * fills, every second entry is dropped and the stride doubles, so any
   * line is found by seeking to the nearest kept start and reading on. */
  unsigned index_capacity;
  unsigned index_used;
  long stride;
  long known_lines;  /* highest line number whose start is known */
  long reader_line;  /* the line the read position is at the start of */

  /* The pager. */
  int rows;  /* H: the last list row; row rows + 1 is the status row */
  char slots[VW_MAX_ROWS + 1][VW_LINE_MAX + 1];
  long top;       /* the line in slot 1 */
  int filled;     /* slots holding a line */
  long next;      /* the next line to read */
  int foreground;
  int background;
  char search[40];
  unsigned last_move;

  /* The screen as shown, so boxes can save and restore what they cover. */
  VwCell screen[VW_MAX_ROWS][VW_COLUMNS];
} VwState;

extern VwState vw;

/* Ends the viewer on a failed file operation: the "Runtime error" line and
 * the error number as exit code. `site` tells the failing place apart. */
void vw_fail(int code, int site);

#endif
