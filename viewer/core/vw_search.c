#include "vw_search.h"

#include <string.h>

#include "vw_keys.h"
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

/* The column of the prompt row where the last search found its string
 * (0: none found), for vq_mark_found. */
static int found_column;

/* Ends a scan: when the end of the list or a key stopped it, `message` on
 * the last list row until a key. Returns the line for the top of the page:
 * the one found, or `old_top`. */
static long scan_result(long found, const char *message, long old_top) {
  if (found == 0) {
    vs_put_row(vw.rows, VS_WHITE_ON_RED, message);
    vh_beep();
    vh_read_key();
    return old_top;
  }
  return found;
}

long vq_search(int again) {
  char pattern[sizeof(vw.search)];
  long found;
  int column = 1;
  found_column = 0;
  if (again && vw.search[0]) {
    vs_put_row(PROMPT_ROW, VS_WHITE_ON_GREEN, " Searchstring:");
    vs_put(16, PROMPT_ROW, VS_WHITE_ON_GREEN, vw.search);
  } else {
    ask_string(vw.search);
  }
  if (vw.search[0] == 0) return 0;
  strcpy(pattern, vw.search);
  vt_upper(pattern);
  found = scan_for(pattern, 1, &column);
  if (found) found_column = column;
  return scan_result(found, " Searchstring not found! Press a key...", vw.top);
}

void vq_mark_found(void) {
  char pattern[sizeof(vw.search)];
  if (found_column == 0) return;
  strcpy(pattern, vw.search);
  vt_upper(pattern);
  vs_put(found_column, PROMPT_ROW, VS_HIGHLIGHT, pattern);
}

long vq_next_area(void) {
  long found;
  int column;
  found_column = 0;
  found = scan_for("Area  #", 0, &column);
  return scan_result(found, " No more areas! Press a key...", vw.top);
}
