/* The pager: slots of list lines, drawing, and the movement keys. */
#ifndef VW_PAGER_H
#define VW_PAGER_H

/* Sets the pager up (index, colours, first page, title) and runs it until
 * Esc. */
void vp_run(void);

/* Refills the page so that `top` is in slot 1. */
void vp_fill_from(long top);
/* Draws the list rows and the line number of the status row. */
void vp_draw_list(void);
/* Writes a line number into the field at column 75 of the status row. */
void vp_put_line_number(long number);
/* Draws the title row, the list rows and the status row. */
void vp_draw_all(void);

#endif
