/* Machine-level calls of the DOS layer (dos_calls.c). */
#ifndef DOS_CALLS_H
#define DOS_CALLS_H

/* Both pointers must be valid, as results are stored through them on success and failure alike. */
int dos_int21(int ax, int bx, int cx, int dx, int *carry, int *dx_out);
int bios_int10(int ax, int bx, int cx, int dx);
unsigned bios_read_key(void);
int bios_key_ready(void);
/* A wait of 50 ms is 50000 microseconds: high 0, low 50000. */
void bios_wait(int high, int low);
/* The tone lasts until a call with 0. */
void speaker(int divisor);
unsigned code_segment(void);
unsigned data_segment(void);
int far_byte(unsigned segment, unsigned offset);
unsigned far_word(unsigned segment, unsigned offset);
void far_set_word(unsigned segment, unsigned offset, unsigned value);
void far_copy_words(unsigned segment, unsigned offset, unsigned source, unsigned count);
int dos_resize(unsigned segment, unsigned paragraphs);
unsigned dos_allocate(unsigned paragraphs);
void dos_free(unsigned segment);

#endif
