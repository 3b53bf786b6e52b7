/* The few machine-level calls of the DOS layer, in 8086 assembly. Each
 * keeps BP, SI, DI, DS and ES as the C code expects. */

/* int 21h with AX, BX, CX, DX as given (DS is the data segment, so DX can
 * point at a buffer or a name). Returns AX; *carry receives 1 when the call
 * failed, and *dx_out the DX the call returned. */
int dos_int21(ax, bx, cx, dx, carry, dx_out)
int ax; int bx; int cx; int dx; int *carry; int *dx_out;
{
#asm
  push bp
  mov bp,sp
  push si
  push di
  mov ax,4[bp]
  mov bx,6[bp]
  mov cx,8[bp]
  mov dx,10[bp]
  int #$21
  sbb si,si
  neg si
  mov bx,12[bp]
  mov [bx],si
  mov bx,14[bp]
  mov [bx],dx
  pop di
  pop si
  pop bp
#endasm
}

/* int 10h with AX, BX, CX, DX; returns AX. */
int bios_int10(ax, bx, cx, dx)
int ax; int bx; int cx; int dx;
{
#asm
  push bp
  mov bp,sp
  push si
  push di
  mov ax,4[bp]
  mov bx,6[bp]
  mov cx,8[bp]
  mov dx,10[bp]
  int #$10
  pop di
  pop si
  pop bp
#endasm
}

/* int 16h AH=00h: waits for a key; scan code in the high byte. */
unsigned bios_read_key()
{
#asm
  mov ah,#0
  int #$16
#endasm
}

/* int 16h AH=01h: 1 when a key is waiting. */
int bios_key_ready()
{
#asm
  mov ah,#1
  int #$16
  jz no_key_waiting
  mov ax,#1
  ret
no_key_waiting:
  xor ax,ax
#endasm
}

/* int 15h AH=86h: waits CX:DX microseconds. */
void bios_wait(high, low)
int high; int low;
{
#asm
  push bp
  mov bp,sp
  mov cx,4[bp]
  mov dx,6[bp]
  mov ah,#$86
  int #$15
  pop bp
#endasm
}

/* The speaker on at the PIT divisor given, or off with divisor 0. */
void speaker(divisor)
int divisor;
{
#asm
  push bp
  mov bp,sp
  mov bx,4[bp]
  in al,#$61
  and al,#$FC
  or bx,bx
  jz speaker_off
  push ax
  mov al,#$B6
  out #$43,al
  mov al,bl
  out #$42,al
  mov al,bh
  out #$42,al
  pop ax
  or al,#3
speaker_off:
  out #$61,al
  pop bp
#endasm
}

/* The code segment, which is also the PSP segment of this program. */
unsigned code_segment()
{
#asm
  mov ax,cs
#endasm
}

unsigned data_segment()
{
#asm
  mov ax,ds
#endasm
}

/* A byte and a word at segment:offset. */
int far_byte(segment, offset)
unsigned segment; unsigned offset;
{
#asm
  push bp
  mov bp,sp
  push es
  mov es,4[bp]
  mov bx,6[bp]
  seg es
  mov al,[bx]
  xor ah,ah
  pop es
  pop bp
#endasm
}

unsigned far_word(segment, offset)
unsigned segment; unsigned offset;
{
#asm
  push bp
  mov bp,sp
  push es
  mov es,4[bp]
  mov bx,6[bp]
  seg es
  mov ax,[bx]
  pop es
  pop bp
#endasm
}

void far_set_word(segment, offset, value)
unsigned segment; unsigned offset; unsigned value;
{
#asm
  push bp
  mov bp,sp
  push es
  mov es,4[bp]
  mov bx,6[bp]
  mov ax,8[bp]
  seg es
  mov [bx],ax
  pop es
  pop bp
#endasm
}

/* Copies `count` words from DS:source to segment:offset. */
void far_copy_words(segment, offset, source, count)
unsigned segment; unsigned offset; unsigned source; unsigned count;
{
#asm
  push bp
  mov bp,sp
  push si
  push di
  push es
  mov es,4[bp]
  mov di,6[bp]
  mov si,8[bp]
  mov cx,10[bp]
  cld
  rep
  movsw
  pop es
  pop di
  pop si
  pop bp
#endasm
}

/* int 21h AH=4Ah: resizes the memory block at `segment` to `paragraphs`.
 * Returns 0 or the DOS error code. */
int dos_resize(segment, paragraphs)
unsigned segment; unsigned paragraphs;
{
#asm
  push bp
  mov bp,sp
  push es
  mov es,4[bp]
  mov bx,6[bp]
  mov ah,#$4A
  int #$21
  jc resize_failed
  xor ax,ax
resize_failed:
  pop es
  pop bp
#endasm
}

/* int 21h AH=48h: a block of `paragraphs`; returns its segment, 0 when the
 * memory cannot be had. */
unsigned dos_allocate(paragraphs)
unsigned paragraphs;
{
#asm
  push bp
  mov bp,sp
  mov bx,4[bp]
  mov ah,#$48
  int #$21
  jnc allocated
  xor ax,ax
allocated:
  pop bp
#endasm
}

/* int 21h AH=49h: gives the block at `segment` back. */
void dos_free(segment)
unsigned segment;
{
#asm
  push bp
  mov bp,sp
  push es
  mov es,4[bp]
  mov ah,#$49
  int #$21
  pop es
  pop bp
#endasm
}
