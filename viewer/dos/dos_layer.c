/* The viewer's services on DOS: int 21h files, the BIOS keyboard and
 * cursor, the text buffer at B800h (B000h in monochrome mode), the PC
 * speaker, and the line index in a 64 KB block of its own. */
#include <string.h>

#include "../core/vw_host.h"
#include "../core/vw_screen.h"
#include "dos_calls.h"

static unsigned video_segment;
static unsigned index_segment;

/* int 21h; returns 0 or the DOS error code, and the AX of a successful
 * call in *value. */
static int call21(ax, bx, cx, dx, value)
int ax; int bx; int cx; int dx; int *value;
{
  int carry;
  int dx_out;
  int result = dos_int21(ax, bx, cx, dx, &carry, &dx_out);
  if (carry) return result;
  if (value) *value = result;
  return 0;
}

int vh_open(const char *name, int *handle) { return call21(0x3D00, 0, 0, (int)name, handle); }

int vh_create(const char *name, int *handle) { return call21(0x3C00, 0, 0, (int)name, handle); }

int vh_read(int handle, char *buffer, unsigned size, unsigned *got) {
  return call21(0x3F00, handle, (int)size, (int)buffer, (int *)got);
}

int vh_write(int handle, const char *data, unsigned size) {
  int written = 0;
  int code = call21(0x4000, handle, (int)size, (int)data, &written);
  if (code != 0) return code;
  /* A short write is a full disk: "Disk write error". */
  return (unsigned)written == size ? 0 : 101;
}

int vh_seek(int handle, long position) {
  return call21(0x4200, handle, (int)(position >> 16), (int)(position & 0xFFFFL), (int *)0);
}

int vh_close(int handle) { return call21(0x3E00, handle, 0, 0, (int *)0); }

int vh_screen_rows(void) {
  int last_row = far_byte(0x40, 0x84);
  /* Older BIOSes leave the byte at 0: a 25-line screen. */
  return last_row ? last_row + 1 : 25;
}

static unsigned screen_segment(void) {
  if (!video_segment) video_segment = (bios_int10(0x0F00, 0, 0, 0) & 0xFF) == 7 ? 0xB000 : 0xB800;
  return video_segment;
}

void vh_show_row(int row, const VwCell *cells) {
  far_copy_words(screen_segment(), (unsigned)(row - 1) * VW_COLUMNS * 2, (unsigned)cells, VW_COLUMNS);
}

void vh_goto(int column, int row) { bios_int10(0x0200, 0, 0, ((row - 1) << 8) | (column - 1)); }

void vh_cursor(int visible) { bios_int10(0x0100, 0, visible ? 0x0607 : 0x2000, 0); }

void vh_console_line(const char *text) {
  call21(0x4000, 1, strlen(text), (int)text, (int *)0);
  call21(0x4000, 1, 2, (int)"\r\n", (int *)0);
}

static void console_text(const char *text) { call21(0x4000, 1, strlen(text), (int)text, (int *)0); }

/* Whether the row the cursor is on (page 0, from the BIOS data area) holds
 * only blanks. */
static int cursor_row_is_blank(void) {
  unsigned at = (unsigned)far_byte(0x40, 0x51) * VW_COLUMNS * 2;
  int column;
  int c;
  for (column = 0; column < VW_COLUMNS; ++column, at += 2) {
    c = far_byte(screen_segment(), at);
    if (c != ' ' && c != 0) return 0;
  }
  return 1;
}

/* Whether standard output is the console (int 21h AX=4400h: a device with
 * its console-output bit), not a file it was redirected to. */
static int output_is_console(void) {
  int carry;
  int info;
  dos_int21(0x4400, 1, 0, 0, &carry, &info);
  return !carry && (info & 0x82) == 0x82;
}

void vh_error_line(const char *text) {
  int rows = vh_screen_rows();
  int moves;
  if (output_is_console()) {
    console_text("\r");
    for (moves = 0; moves < rows && !cursor_row_is_blank(); ++moves) console_text("\n");
  }
  vh_console_line(text);
}

void vh_pager_begin(void) {}

void vh_pager_end(void) {}

unsigned vh_read_key(void) { return bios_read_key(); }

int vh_key_ready(void) { return bios_key_ready(); }

void vh_delay(int milliseconds) {
  long microseconds = (long)milliseconds * 1000L;
  bios_wait((int)(microseconds >> 16), (int)(microseconds & 0xFFFFL));
}

void vh_beep(void) {
  speaker((int)(1193180L / 2000L));
  vh_delay(50);
  speaker(0);
}

/* The program owns all memory when it starts; it gives back everything
 * above its 64 KB data segment, then asks for the 64 KB index block. */
unsigned vh_index_alloc(void) {
  unsigned psp = code_segment();
  if (index_segment) return 16383;
  dos_resize(psp, data_segment() - psp + 0x1000);
  index_segment = dos_allocate(0x1000);
  return index_segment ? 16383 : 0;
}

long vh_index_get(unsigned entry) {
  unsigned offset = entry * 4;
  return (long)far_word(index_segment, offset) | ((long)far_word(index_segment, offset + 2) << 16);
}

void vh_index_set(unsigned entry, long value) {
  unsigned offset = entry * 4;
  far_set_word(index_segment, offset, (unsigned)(value & 0xFFFFL));
  far_set_word(index_segment, offset + 2, (unsigned)(value >> 16));
}

void vh_index_free(void) {
  if (!index_segment) return;
  dos_free(index_segment);
  index_segment = 0;
}

void vh_export_note(int row, const char *text) { vs_put(1, row, VS_NORMAL, text); }
