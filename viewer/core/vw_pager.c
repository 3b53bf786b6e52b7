#include "vw_pager.h"

#include <string.h>

#include "vw_boxes.h"
#include "vw_colours.h"
#include "vw_keys.h"
#include "vw_reader.h"
#include "vw_screen.h"
#include "vw_search.h"
#include "vw_state.h"
#include "vw_text.h"

static void clear_slot(int slot) {
  memset(vw.slots[slot], ' ', VW_LINE_MAX);
  vw.slots[slot][VW_LINE_MAX] = 0;
}

void vp_fill_from(long top) {
  int slot;
  if (top < 1) top = 1;
  vr_seek_line(top);
  vw.top = vw.reader_line;
  vw.filled = 0;
  for (slot = 1; slot <= vw.rows; ++slot) {
    if (vw.filled == slot - 1 && vr_read_line(vw.slots[slot]))
      vw.filled = slot;
    else
      clear_slot(slot);
  }
  vw.next = vw.top + vw.filled;
}

void vp_put_line_number(long number) {
  char text[16];
  int length;
  vt_number(text, number, 5);
  /* The field runs through column 80, so a shorter number clears what a
   * longer one left behind; a number of seven digits or more starts left
   * of column 75. */
  length = strlen(text);
  while (length < 6) text[length++] = ' ';
  text[length] = 0;
  vs_put(length > 6 ? VW_COLUMNS + 1 - length : 75, vw.rows + 1, VS_WHITE_ON_BLUE, text);
}

static void draw_line_number(void) { vp_put_line_number(vw.next); }

/* Row r shows slot r - 1; slot H is read ahead and not shown. */
void vp_draw_list(void) {
  int row;
  int attribute = VS_ATTR(vw.foreground, vw.background);
  for (row = 2; row <= vw.rows; ++row) vs_put(1, row, attribute, vw.slots[row - 1]);
  draw_line_number();
}

static void draw_title(void) {
  char title[VW_COLUMNS + 1];
  title[0] = 0;
  if (vw.bbs_name[0] == 0)
    strcpy(title, VW_TITLE);
  else if (vw.list_kind == 1)
    strcpy(title, "An allfileslisting from ");
  else if (vw.list_kind == 2)
    strcpy(title, "A newfileslisting from ");
  if (vw.bbs_name[0] && (vw.list_kind == 1 || vw.list_kind == 2))
    vt_append(title, vw.bbs_name, VW_COLUMNS);
  vs_put_row(1, VS_WHITE_ON_BLUE, "");
  vs_put_centred(1, VW_COLUMNS, 1, VS_WHITE_ON_BLUE, title);
}

static void draw_status(void) {
  char row[160];
  char part[80];
  strcpy(row, "  File : ");
  vt_pad(part, vw.own_name, 12);
  strcat(row, part);
  strcat(row, "            Press F1 for Help                 Line : ");
  vs_put_row(vw.rows + 1, VS_WHITE_ON_BLUE, row);
  draw_line_number();
}

void vp_draw_all(void) {
  vs_clear();
  draw_title();
  vp_draw_list();
  draw_status();
}

static int at_first_page(void) { return vw.top <= 1; }

/* One line back; 0 when already at the first line. */
static int step_up(void) {
  int slot;
  if (at_first_page()) return 0;
  for (slot = vw.rows; slot > 1; --slot) memcpy(vw.slots[slot], vw.slots[slot - 1], VW_LINE_MAX + 1);
  if (vw.filled < vw.rows) ++vw.filled;
  --vw.top;
  vr_seek_line(vw.top);
  vr_read_line(vw.slots[1]);
  vw.next = vw.top + vw.filled;
  return 1;
}

static void shift_slots_up(void) {
  int slot;
  for (slot = 1; slot < vw.rows; ++slot) memcpy(vw.slots[slot], vw.slots[slot + 1], VW_LINE_MAX + 1);
  ++vw.top;
}

/* One line forward; 0 when the last line of the list is on the bottom row
 * already. At the end of the file the last line may still sit in the
 * read-ahead slot below the bottom row (a page of exactly H lines): it
 * comes up, and the line number stays, as no line is read. */
static int step_down(void) {
  if (vr_line_exists(vw.next)) {
    shift_slots_up();
    vr_read_line(vw.slots[vw.rows]);
  } else if (vw.filled == vw.rows) {
    shift_slots_up();
    clear_slot(vw.rows);
    --vw.filled;
  } else {
    return 0;
  }
  vw.next = vw.top + vw.filled;
  return 1;
}

static void key_up(void) {
  if (!step_up()) {
    vh_beep();
    return;
  }
  vp_draw_list();
}

static void key_down(void) {
  if (!step_down()) {
    vh_beep();
    return;
  }
  vp_draw_list();
}

/* The line after the bottom row becomes the top row; at the end of the file
 * a last line still below the bottom row comes up onto it. */
static void key_page_down(void) {
  if (vr_line_exists(vw.next)) {
    vp_fill_from(vw.top + vw.rows - 1);
  } else if (!step_down()) {
    vh_beep();
    return;
  }
  vp_draw_list();
}

/* The page that ends right above the top row, so that no line is skipped
 * when the page is only part-filled at the end of the list. */
static void key_page_up(void) {
  if (at_first_page()) {
    vh_beep();
    return;
  }
  vp_fill_from(vw.top - (vw.rows - 1));
  vp_draw_list();
}

static void key_home(void) {
  if (at_first_page()) {
    vh_beep();
    return;
  }
  vp_fill_from(1L);
  vp_draw_list();
}

/* Reads to the end of the list (a key stops early) and shows the page whose
 * bottom row holds the last line reached. */
static void key_end(void) {
  long last;
  vr_seek_line(vw.next);
  while (vr_read_line((char *)0)) {
    if ((vw.reader_line & 63) == 0) {
      vp_put_line_number(vw.reader_line);
      if (vh_key_ready()) {
        vh_read_key();
        break;
      }
    }
  }
  last = vw.reader_line - 1;
  vp_fill_from(last - vw.rows + 2);
  vp_draw_list();
}

/* Space: one line every 100 ms in the last direction until the first line
 * is on top, the last line on the bottom row, or a key. Returns the key that
 * stopped the scrolling, for the pager to act on (Esc leaves, PgDn pages);
 * 0 when the list's edge stopped it or the key was Space, which only
 * stops. */
static unsigned smooth_scroll(void) {
  int back = vw.last_move == VK_UP || vw.last_move == VK_PGUP;
  int forward = vw.last_move == VK_DOWN || vw.last_move == VK_PGDN;
  unsigned key;
  if (!back && !forward) return 0;
  while (!vh_key_ready()) {
    if (back ? !step_up() : !step_down()) return 0;
    vp_draw_list();
    vh_delay(100);
  }
  key = vh_read_key();
  return VK_SCAN(key) == VK_SPACE ? 0 : key;
}

static void change_colour(int background) {
  if (background)
    vw.background = (vw.background + 1) % 8;
  else
    vw.foreground = (vw.foreground + 1) % 16;
  vp_draw_list();
}

/* Shows the page a search left: from line `top` (0: the page as it is)
 * with the string found marked. */
static void show_search(long top) {
  if (top) vp_fill_from(top);
  vp_draw_list();
  vq_mark_found();
}

/* Returns 0 when the key leaves the pager. */
static int handle_key(unsigned key) {
  int scan = VK_SCAN(key);
  unsigned stop_key;
  switch (scan) {
    case VK_UP: key_up(); break;
    case VK_DOWN: key_down(); break;
    case VK_PGDN: key_page_down(); break;
    case VK_PGUP: key_page_up(); break;
    case VK_HOME: key_home(); break;
    case VK_END: key_end(); break;
    case VK_F1: vb_help(); break;
    case VK_I: vb_info(); break;
    case VK_S: show_search(vq_search(0)); break;
    case VK_L: show_search(vq_search(1)); break;
    case VK_N: show_search(vq_next_area()); break;
    case VK_C: vc_save_colours(); break;
    case VK_LEFT: change_colour(1); break;
    case VK_RIGHT: change_colour(0); break;
    case VK_SPACE:
      stop_key = smooth_scroll();
      if (stop_key) return handle_key(stop_key);
      break;
    case VK_ESC: return 0;
    default: vh_beep(); break;
  }
  if (scan == VK_UP || scan == VK_DOWN || scan == VK_PGUP || scan == VK_PGDN) vw.last_move = scan;
  return 1;
}

void vp_run(void) {
  vr_index_start(vw.list_start);
  vw.foreground = 7;
  vw.background = 0;
  vw.search[0] = 0;
  vw.last_move = 0;
  vc_load_colours();
  vp_fill_from(1L);
  vp_draw_all();
  while (handle_key(vh_read_key())) {
  }
  vr_index_stop();
}
