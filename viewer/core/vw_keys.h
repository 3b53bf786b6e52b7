/* BIOS scan codes of the keys the pager knows. */
#ifndef VW_KEYS_H
#define VW_KEYS_H

/* The up arrow arrives as 0x4800, so VK_SCAN gives 0x48 and VK_CHAR 0. Matching scan codes makes s
   and S the same key. */
#define VK_SCAN(key) (((key) >> 8) & 0xFF)
#define VK_CHAR(key) ((key) & 0xFF)

#define VK_ESC 0x01
#define VK_BACKSPACE 0x0E
#define VK_ENTER 0x1C
#define VK_SPACE 0x39
#define VK_I 0x17
#define VK_S 0x1F
#define VK_L 0x26
#define VK_N 0x31
#define VK_C 0x2E
#define VK_F1 0x3B
#define VK_HOME 0x47
#define VK_UP 0x48
#define VK_PGUP 0x49
#define VK_LEFT 0x4B
#define VK_RIGHT 0x4D
#define VK_END 0x4F
#define VK_DOWN 0x50
#define VK_PGDN 0x51

#endif
