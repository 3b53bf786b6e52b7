/* The help box (F1) and the info box (I). Each covers part of the screen
 * until a key is pressed, then puts the screen back. */
#ifndef VW_BOXES_H
#define VW_BOXES_H

void vb_help(void);
void vb_info(void);

#endif
