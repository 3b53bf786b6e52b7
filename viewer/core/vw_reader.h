/* Reading the viewer's own file: bytes through a buffer, list lines, and
 * the line-offset index that finds any line again. */
#ifndef VW_READER_H
#define VW_READER_H

/* Opens the file; a failure ends the viewer. */
void vr_open(const char *path);
void vr_close(void);
void vr_seek(long position);
long vr_tell(void);
/* The next byte, -1 at the end of the file. */
int vr_getc(void);
/* The next byte; the end of the file ends the viewer with a read error
 * (the file stops inside its fixed layout). */
int vr_need_byte(void);

/* Starts the index: line 1 begins at `list_start`. */
void vr_index_start(long list_start);
void vr_index_stop(void);
/* Places the read position at the start of line `line`, which must have
 * been reached before (line <= vw.known_lines). */
void vr_seek_line(long line);
/* Reads the line at the read position into `slot` (80 characters, cut or
 * padded; the line ends at its CR LF pair, a lone CR or LF stays in it),
 * notes where the next line starts, and returns 1; returns 0 at
 * the end of the file. `slot` may be 0 to skip the line. */
int vr_read_line(char *slot);
/* Whether line `line` exists; leaves the read position at its start. */
int vr_line_exists(long line);

#endif
