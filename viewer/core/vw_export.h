/* Export mode (/X): the list text into a .TXT file beside the viewer. */
#ifndef VW_EXPORT_H
#define VW_EXPORT_H

/* The export file's name: the own path with its last three characters
 * replaced by "TXT". */
void vx_export_name(char *name, const char *own_path);
/* Copies the list text byte for byte; a failure ends the viewer. */
void vx_export(void);

#endif
