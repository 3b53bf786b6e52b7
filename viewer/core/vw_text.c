/*
 * Copies, pads, formats and searches zero-ended strings in buffers the caller owns and must size,
 * as nothing is allocated here.
 */
#include "vw_text.h"

#include <stdio.h>
#include <string.h>

/* The zero comes after the copied characters, so dst needs max + 1 bytes. */
void vt_copy(char *dst, const char *src, int max) {
  int i;
  for (i = 0; i < max && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

void vt_append(char *dst, const char *src, int capacity) {
  int used = strlen(dst);
  /* With capacity 10 and 7 characters used, at most 3 more fit. */
  vt_copy(dst + used, src, capacity - used);
}

void vt_pad(char *dst, const char *src, int width) {
  int i;
  for (i = 0; i < width && src[i]; ++i) dst[i] = src[i];
  for (; i < width; ++i) dst[i] = ' ';
  dst[width] = 0;
}

void vt_upper(char *text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = *text - 'a' + 'A';
}

void vt_number(char *dst, long number, int width) {
  char digits[16];
  int length;
  int i;
  sprintf(digits, "%ld", number);
  length = strlen(digits);
  /* 42 in width 5 gets three leading spaces. */
  for (i = 0; i < width - length; ++i) dst[i] = ' ';
  strcpy(dst + i, digits);
}

int vt_find(const char *text, const char *pattern) {
  int length = strlen(pattern);
  int i;
  if (length == 0) return -1;
  for (i = 0; text[i]; ++i)
    if (text[i] == pattern[0] && strncmp(text + i, pattern, length) == 0) return i;
  return -1;
}
