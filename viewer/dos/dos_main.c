/* The DOS viewer program: finds its own path and its first argument, then
 * runs the viewer on its own file. */
#include "../core/viewer.h"
#include "dos_calls.h"

#define PATH_MAX_LENGTH 127

/* The program's full path stands in the environment block behind the
 * strings, their closing zero and a count word. */
static void own_path(char *path) {
  unsigned environment = far_word(code_segment(), 0x2C);
  unsigned at = 0;
  int length = 0;
  int c;
  while (at < 0x7FF0 && (far_byte(environment, at) || far_byte(environment, at + 1))) ++at;
  at += 4;
  while (length < PATH_MAX_LENGTH && (c = far_byte(environment, at + length)) != 0) path[length++] = (char)c;
  path[length] = 0;
}

/* The first word of the command tail at PSP:80h. */
static void first_argument(char *argument, int capacity) {
  unsigned psp = code_segment();
  int count = far_byte(psp, 0x80);
  int at = 0;
  int length = 0;
  int c;
  while (at < count && far_byte(psp, 0x81 + at) == ' ') ++at;
  while (at < count && length < capacity - 1) {
    c = far_byte(psp, 0x81 + at++);
    if (c == ' ' || c == '\r' || c == '\t') break;
    argument[length++] = (char)c;
  }
  argument[length] = 0;
}

int main() {
  static char path[PATH_MAX_LENGTH + 1];
  static char argument[16];
  own_path(path);
  first_argument(argument, sizeof(argument));
  return vw_run(path, argument, 0);
}
