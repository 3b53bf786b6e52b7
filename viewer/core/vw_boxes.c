/*
 * Draws the help and info boxes over the middle of the list. Each one saves the screen, writes its
 * text at rows counted from the middle, waits for a key and puts the saved cells back. Both share
 * one static buffer, so a box must be closed before another opens.
 */
#include "vw_boxes.h"

#include <string.h>

#include "vw_screen.h"
#include "vw_state.h"

static VwCell saved_screen[VW_MAX_ROWS][VW_COLUMNS];

/* The octal escapes are arrows in the PC character set: \030 up, \031 down, \032 right, \033 left. */
static const char *const help_lines[] = {
    "\030     Scroll one line up",
    "\031     Scroll one line down",
    "PgUp  Scroll one page up",
    "PgDn  Scroll one page down",
    "Home  Scroll to start of list",
    "End   Scroll to end of list",
    "Space Smooth scrolling",
    "S     Search item",
    "L     Search again",
    "N     Next area",
    "I     BBS-Info",
    "\032     Change foreground color",
    "\033     Change background color",
    "C     Save color-config",
    "F1    Help",
};

/* Saves the screen and draws a white-on-red box with its title. */
static void open_box(int left, int top, int right, int bottom, int title_column, const char *title) {
  vs_save(&saved_screen[0][0]);
  vs_box(left, top, right, bottom, VS_WHITE_ON_RED);
  vs_put(title_column, top, VS_WHITE_ON_RED, title);
}

/* Shows the screen until a key and puts it back. */
static void wait_and_restore(void) {
  vh_read_key();
  vs_restore(&saved_screen[0][0]);
}

void vb_help(void) {
  /* With vw.rows at 24 the middle is 12, so the box spans rows 3 to 20 and its 15 lines fill rows
     5 to 19. */
  int middle = vw.rows / 2;
  int i;
  open_box(24, middle - 9, 58, middle + 8, 39, "Help");
  for (i = 0; i < (int)(sizeof(help_lines) / sizeof(help_lines[0])); ++i)
    vs_put(27, middle - 7 + i, VS_WHITE_ON_RED, help_lines[i]);
  wait_and_restore();
}

/* The label and value together may have at most 80 characters, as strcat checks no bounds. */
static void info_line(int row, const char *label, const char *value) {
  char text[VW_COLUMNS + 1];
  strcpy(text, label);
  strcat(text, value);
  vs_put(9, row, VS_WHITE_ON_RED, text);
}

void vb_info(void) {
  int middle = vw.rows / 2;
  int i;
  open_box(5, middle - 6, 75, middle + 4, 38, " Info ");
  info_line(middle - 4, "BBSname      : ", vw.bbs_name);
  info_line(middle - 3, "Sysopname    : ", vw.sysop_name);
  info_line(middle - 2, "Phonenumber  : ", vw.phone);
  for (i = 0; i < 3; ++i) vs_put_centred(6, 74, middle + i, VS_WHITE_ON_RED, vw.ads[i]);
  wait_and_restore();
}
