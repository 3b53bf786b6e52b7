/*
 * Draws text and boxes into vw.screen, the in-memory copy of the display, and passes changed rows
 * to the host whole. Drawing routines set the cells first and show the row after. Saving and
 * restoring can therefore work from this copy without reading the display.
 */
#include "vw_screen.h"

#include <string.h>

#include "vw_state.h"

int vs_rows(void) { return vw.rows + 1; }

/* Indexes the array without a range test, so callers check the row first. */
static void show(int row) { vh_show_row(row, vw.screen[row - 1]); }

/* Cells outside the screen are dropped, so a box may hang over an edge. The character goes in the
   low byte and the attribute in the high one: 'A' with 0x1F becomes 0x1F41. */
static void put_cell(int column, int row, int attribute, int character) {
  if (column < 1 || column > VW_COLUMNS || row < 1 || row > vs_rows()) return;
  vw.screen[row - 1][column - 1] = (VwCell)((character & 0xFF) | ((attribute & 0xFF) << 8));
}

void vs_put(int column, int row, int attribute, const char *text) {
  if (row < 1 || row > vs_rows()) return;
  for (; *text && column <= VW_COLUMNS; ++text, ++column)
    put_cell(column, row, attribute, (unsigned char)*text);
  show(row);
}

void vs_put_row(int row, int attribute, const char *text) {
  int column = 1;
  if (row < 1 || row > vs_rows()) return;
  for (; *text && column <= VW_COLUMNS; ++text, ++column)
    put_cell(column, row, attribute, (unsigned char)*text);
  for (; column <= VW_COLUMNS; ++column) put_cell(column, row, attribute, ' ');
  show(row);
}

void vs_put_centred(int left, int right, int row, int attribute, const char *text) {
  int width = right - left + 1;
  int length = strlen(text);
  int column = left;
  /* A 13-character text in columns 1 to 80 starts at 1 + 67 / 2 = 34; one wider than the span
     starts at left and runs past right. */
  if (length < width) column += (width - length) / 2;
  vs_put(column, row, attribute, text);
}

void vs_clear(void) {
  int row;
  for (row = 1; row <= vs_rows(); ++row) vs_put_row(row, VS_NORMAL, "");
}

void vs_box(int left, int top, int right, int bottom, int attribute) {
  int row;
  int column;
  for (row = top; row <= bottom; ++row) {
    for (column = left; column <= right; ++column) {
      int c = ' ';
      int edge_row = row == top || row == bottom;
      int edge_column = column == left || column == right;
      if (edge_row && edge_column)
        c = row == top ? (column == left ? 0xDA : 0xBF) : (column == left ? 0xC0 : 0xD9);
      else if (edge_row)
        c = 0xC4;
      else if (edge_column)
        c = 0xB3;
      put_cell(column, row, attribute, c);
    }
    if (row >= 1 && row <= vs_rows()) show(row);
  }
}

/* The buffer needs room for VW_MAX_ROWS rows, even when fewer are shown. */
void vs_save(VwCell *saved) { memcpy(saved, vw.screen, sizeof(vw.screen)); }

void vs_restore(const VwCell *saved) {
  int row;
  memcpy(vw.screen, saved, sizeof(vw.screen));
  for (row = 1; row <= vs_rows(); ++row) show(row);
}
