/* The services the list viewer takes from the machine it runs on. The DOS
 * layer implements them with the BIOS, the B800h text buffer and int 21h;
 * the host layer with a Linux terminal and POSIX files; the test layer with
 * a screen in memory and scripted keys.
 *
 * The core is plain C that the 16-bit DOS compiler takes too: no prototypes
 * are checked there, so callers pass long arguments as longs themselves. */
#ifndef VW_HOST_H
#define VW_HOST_H

#define VW_COLUMNS 80
#define VW_MAX_ROWS 51

/* A screen cell as the PC text buffer holds it: character in the low byte,
 * attribute in the high byte. */
typedef unsigned short VwCell;

/* Files. Each returns 0 or a DOS error code. */
int vh_open(const char *name, int *handle);   /* existing file, read only */
int vh_create(const char *name, int *handle); /* create or empty */
int vh_read(int handle, char *buffer, unsigned size, unsigned *got);
int vh_write(int handle, const char *data, unsigned size);
int vh_seek(int handle, long position);
int vh_close(int handle);

/* The text screen: its number of rows, one row of 80 cells shown at the
 * given 1-based row, the cursor, and text written at the cursor as console
 * lines (the introduction, the closing lines, the run-time error). */
int vh_screen_rows(void);
void vh_show_row(int row, const VwCell *cells);
void vh_goto(int column, int row);
void vh_cursor(int visible);
void vh_console_line(const char *text);
/* The run-time error line, on a line of its own: DOS writes it at the
 * first blank row from the cursor down (scrolling when there is none), so
 * it covers no list row or export message; the host prints it on its
 * error output. */
void vh_error_line(const char *text);
/* The pager takes the screen over between these two (the host terminal
 * switches to its alternate screen). */
void vh_pager_begin(void);
void vh_pager_end(void);

/* Keys as the BIOS gives them: scan code in the high byte, character in the
 * low byte. vh_read_key waits; vh_key_ready tells whether one is waiting. */
unsigned vh_read_key(void);
int vh_key_ready(void);

/* A 2,000 Hz tone for 50 ms, and a pause. */
void vh_beep(void);
void vh_delay(int milliseconds);

/* The line-offset index lives in memory of its own (64 KB on DOS, outside
 * the data segment). vh_index_alloc returns how many entries it holds, 0
 * when the memory cannot be had. */
unsigned vh_index_alloc(void);
long vh_index_get(unsigned entry);
void vh_index_set(unsigned entry, long offset);
void vh_index_free(void);

/* A line of the export screen: DOS writes it at column 1 of its row; the
 * host prints the messages of rows 1 and 5 as lines and leaves out the
 * progress of row 3. */
void vh_export_note(int row, const char *text);

#endif
