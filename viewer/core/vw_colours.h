/* The list colours and their settings file FELMLIST.COL in the current
 * directory: the foreground colour, then the background colour, one decimal
 * number a line. */
#ifndef VW_COLOURS_H
#define VW_COLOURS_H

#define VC_FILE "FELMLIST.COL"

/* Reads the colours when the file exists; a missing file keeps 7 on 0. */
void vc_load_colours(void);
/* Writes the current colours; a failure ends the viewer. */
void vc_save_colours(void);
/* A decimal number at the start of `text`; 0 when it is not one. */
int vc_number(const char *text);

#endif
