/* Small text helpers of the viewer (zero-ended strings). */
#ifndef VW_TEXT_H
#define VW_TEXT_H

/* Copies at most `max` characters of `src` and ends `dst`. */
void vt_copy(char *dst, const char *src, int max);
/* Appends `src`, keeping `dst` within `capacity` characters. */
void vt_append(char *dst, const char *src, int capacity);
/* Makes `dst` exactly `width` characters: `src` cut or padded with spaces. */
void vt_pad(char *dst, const char *src, int width);
/* ASCII letters a to z to upper case, in place. */
void vt_upper(char *text);
/* `number` right-justified in `width` columns (wider when it needs more). */
void vt_number(char *dst, long number, int width);
/* Where `pattern` first occurs in `text` (0-based), -1 when it does not or
 * when it is empty. */
int vt_find(const char *text, const char *pattern);

#endif
