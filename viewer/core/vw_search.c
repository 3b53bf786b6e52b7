#include "vw_search.h"

#include <string.h>

#include "vw_keys.h"
#include "vw_pager.h"
#include "vw_reader.h"
#include "vw_screen.h"
#include "vw_state.h"
#include "vw_text.h"

#define PROMPT_ROW 2
#define INPUT_COLUMN 22
#define INPUT_MAX 36

/* Reads a search string typed at the input column; Esc gives "". */
static void ask_string(char *text) {
  int length = 0;
  unsigned key;
  int c;
  text[0] = 0;
  vs_put_row(PROMPT_ROW, VS_WHITE_ON_GREEN, " Enter searchstring:");
  vh_cursor(1);
  for (;;) {
    vh_goto(INPUT_COLUMN + length, PROMPT_ROW);
    key = vh_read_key();
    c = VK_CHAR(key);
    if (VK_SCAN(key) == VK_ESC || c == 27) {
      text[0] = 0;
      break;
    }
    if (c == '\r') break;
    if (c == 8 && length > 0) {
      text[--length] = 0;
      vs_put(INPUT_COLUMN + length, PROMPT_ROW, VS_WHITE_ON_GREEN, " ");
    } else if (c >= 32 && c != 127 && length < INPUT_MAX) {
      text[length++] = (char)c;
      text[length] = 0;
      vs_put(INPUT_COLUMN, PROMPT_ROW, VS_WHITE_ON_GREEN, text);
    }
  }
  vh_cursor(0);
}

static void show_progress(long line) {
  char text[32];
  strcpy(text, "Searching line ");
  vt_number(text + strlen(text), line, 5);
  vs_put(59, PROMPT_ROW, VS_WHITE_ON_GREEN, text);
}

/* Reads from the line below the top row for `pattern` (upper-casing each
 * line first when `fold`), showing how far it got. Returns the matching
 * line, or 0 at the end of the list or when a key was pressed (the key only
 * stops the scan). */
static long scan_for(const char *pattern, int fold, int *column) {
  char line[VW_LINE_MAX + 1];
  long number = vw.top + 1;
  int at;
  vr_seek_line(number);
  if (vw.reader_line != number) return 0;
  while (vr_read_line(line)) {
    if (fold) vt_upper(line);
    at = vt_find(line, pattern);
    if (at >= 0) {
      *column = at + 1;
      return number;
    }
    ++number;
    if ((number & 15) == 0) {
      show_progress(number);
      if (vh_key_ready()) {
        vh_read_key();
        return 0;
      }
    }
  }
  return 0;
}

/* Shows the page the scan ended on: the found line on top, or, when the
 * end of the list or a key stopped it, `message` on the last list row until
 * a key and then the page as it was. Returns whether a line was found. */
static int show_scan_result(long found, const char *message, long old_top) {
  if (found == 0) {
    vs_put_row(vw.rows, VS_WHITE_ON_RED, message);
    vh_beep();
    vh_read_key();
  }
  vp_fill_from(found ? found : old_top);
  vp_draw_list();
  return found != 0;
}

void vq_search(int again) {
  char pattern[sizeof(vw.search)];
  long old_top = vw.top;
  long found;
  int column = 1;
  if (again && vw.search[0]) {
    vs_put_row(PROMPT_ROW, VS_WHITE_ON_GREEN, " Searchstring:");
    vs_put(16, PROMPT_ROW, VS_WHITE_ON_GREEN, vw.search);
  } else {
    ask_string(vw.search);
  }
  if (vw.search[0] == 0) {
    vp_draw_list();
    return;
  }
  strcpy(pattern, vw.search);
  vt_upper(pattern);
  found = scan_for(pattern, 1, &column);
  if (show_scan_result(found, " Searchstring not found! Press a key...", old_top))
    vs_put(column, PROMPT_ROW, VS_HIGHLIGHT, pattern);
}

void vq_next_area(void) {
  long old_top = vw.top;
  long found;
  int column;
  found = scan_for("Area  #", 0, &column);
  show_scan_result(found, " No more areas! Press a key...", old_top);
}
