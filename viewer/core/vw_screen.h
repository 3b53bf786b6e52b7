/* The viewer's text screen: a copy of every cell as shown, so that boxes
 * can save what they cover and put it back. Columns and rows count from 1. */
#ifndef VW_SCREEN_H
#define VW_SCREEN_H

#include "vw_host.h"

#define VS_ATTR(fg, bg) ((fg) + 16 * (bg))
#define VS_WHITE_ON_BLUE 0x1F
#define VS_WHITE_ON_RED 0x4F
#define VS_WHITE_ON_GREEN 0x2F
#define VS_HIGHLIGHT 0xCE /* blinking yellow on red */
#define VS_NORMAL 0x07

/* Writes `text` (cut at column 80) without moving the cursor. */
void vs_put(int column, int row, int attribute, const char *text);
/* `text` padded with spaces to the end of the row. */
void vs_put_row(int row, int attribute, const char *text);
/* `text` centred between columns `left` and `right`. */
void vs_put_centred(int left, int right, int row, int attribute, const char *text);
void vs_clear(void);
/* A single-line frame with its inside cleared. */
void vs_box(int left, int top, int right, int bottom, int attribute);
/* The whole screen into `saved` and back. */
void vs_save(VwCell *saved);
void vs_restore(const VwCell *saved);
/* Rows on the screen (the status row included). */
int vs_rows(void);

#endif
