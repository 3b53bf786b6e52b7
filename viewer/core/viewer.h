/* The list viewer: pages, searches and exports the list that follows the
 * viewer's own program image in its file. */
#ifndef VW_VIEWER_H
#define VW_VIEWER_H

/* Runs the viewer on the file at `own_path`. `argument` is the first
 * command-line argument ("" for none): "/X" in any case exports the list.
 * With `plain_text` set the whole file is the list (no program image or
 * site strings in front; the host build pages plain lists that way).
 * Returns the exit code: 0, or the DOS error number of a failed file
 * operation after the "Runtime error" line. */
int vw_run(const char *own_path, const char *argument, int plain_text);

#endif
