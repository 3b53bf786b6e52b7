/*
 * Takes the viewer from start to exit code: it clears the shared state, bounds the row count,
 * reads the layout of its own file, then exports the list or pages it. A failure reported through
 * vw_fail jumps back into vw_run, so cleanup and the error line are handled in one place. That
 * jump is valid only while vw_run is still on the stack.
 */
#include "viewer.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include "vw_export.h"
#include "vw_layout.h"
#include "vw_pager.h"
#include "vw_reader.h"
#include "vw_screen.h"
#include "vw_state.h"
#include "vw_text.h"

VwState vw;

static jmp_buf failure_exit;
static int failure_code;
static int failure_site;
static int pager_active;

/* Does not return. The code and site travel in statics, because longjmp only carries the 1 that
   sends setjmp into its failure branch. */
void vw_fail(int code, int site) {
  failure_code = code;
  failure_site = site;
  longjmp(failure_exit, 1);
}

/* Seven characters are enough here: a longer argument that is cut short still differs from "/X". */
static int wants_export(const char *argument) {
  char upper[8];
  vt_copy(upper, argument, sizeof(upper) - 1);
  vt_upper(upper);
  return strcmp(upper, "/X") == 0;
}

static void introduction(void) {
  char line[2 * sizeof(vw.own_name) + 80];
  vh_console_line("");
  vh_console_line(VW_TITLE);
  vh_console_line("");
  vh_console_line("The sysop of this BBS has chosen to create an EXE-file of his/hers");
  vh_console_line("all/newfileslisting with FELM (Tessarine).");
  vh_console_line("This EXE-file contains an internal lister so you can scroll through");
  vh_console_line("this list without firing up some kind of editor.");
  vh_console_line("");
  vh_console_line("If you don't want to use this lister you may export the contents of");
  strcpy(line, "this file to a text-file by entering: ");
  strcat(line, vw.own_name);
  strcat(line, " /x");
  vh_console_line(line);
  strcpy(line, "Then the file ");
  strcat(line, vw.own_stem);
  strcat(line, ".TXT will be created which you can");
  vh_console_line(line);
  vh_console_line("list/view or whatever using your favourite program for that purpose.");
  vh_console_line("");
  vh_console_line("<Press a key to continue>");
}

/* Leaves the reader one byte into a list that is not empty, so the next reader has to seek first. */
static int list_is_empty(void) {
  vr_seek(vw.list_start);
  return vr_getc() < 0;
}

/* Leaves the pager's screen with the cursor below the list rows. */
static void end_pager(void) {
  vh_cursor(1);
  pager_active = 0;
  vh_pager_end();
  vh_goto(1, vw.rows - 1);
  vh_console_line("");
  vh_console_line("");
}

/* A plain text list is paged without the introduction: it is no program
 * that a caller could run with /x. */
static void page_the_list(int plain_text) {
  if (!plain_text) {
    introduction();
    vh_read_key();
  }
  if (list_is_empty()) {
    vh_goto(1, vw.rows - 1);
    vh_console_line("");
    vh_console_line("");
    return;
  }
  /* Set before the pager takes the screen, so that a failure inside vp_run makes report_failure
     give the screen back. */
  pager_active = 1;
  vh_pager_begin();
  vh_cursor(0);
  vp_run();
  end_pager();
}

/* Keeps the low four bits only; through the four shifts in report_failure, site 33 (0x21) prints
   as 0021. */
static int hex_digit(int value) { return "0123456789ABCDEF"[value & 15]; }

static int report_failure(void) {
  char line[64];
  if (pager_active) end_pager();
  /* A jump out of vp_run skips its vr_index_stop, so the index is released here. This is also
     reached when paging never began. */
  vh_index_free();
  if (vw.file_open) vh_close(vw.file.handle);
  /* The DOS compiler's %X writes lower-case digits; both builds give
   * upper case. */
  sprintf(line, "Runtime error %d at 0000:%c%c%c%c.", failure_code, hex_digit(failure_site >> 12),
          hex_digit(failure_site >> 8), hex_digit(failure_site >> 4), hex_digit(failure_site));
  vh_error_line(line);
  return failure_code;
}

int vw_run(const char *own_path, const char *argument, int plain_text) {
  /* Has to come before the first call that can fail: with file_open at 0, report_failure closes no
     handle that was never opened. */
  memset(&vw, 0, sizeof(vw));
  pager_active = 0;
  if (setjmp(failure_exit)) return report_failure();
  /* One row is kept for the status line: 25 screen rows give 24, with the list in rows 2 to 24 and
     the status in row 25. The limit of 50 keeps rows + 1 within VW_MAX_ROWS. */
  vw.rows = vh_screen_rows() - 1;
  if (vw.rows > 50) vw.rows = 50;
  if (vw.rows < 3) vw.rows = 3;
  vl_read_layout(own_path, plain_text);
  vs_clear();
  vh_goto(1, 1);
  if (wants_export(argument))
    vx_export();
  else
    page_the_list(plain_text);
  vr_close();
  return 0;
}
