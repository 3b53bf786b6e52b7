; KEYFEED.COM: a resident keyboard for scripted runs of DOS programs in
; DOSBox. It reads KEYS.BIN (BIOS key words, at most 512) from the current
; directory, hooks int 16h and stays resident. Every key read (AH=00h/10h)
; first writes the text screen (B800h, 25 rows) to SCRnnn.BIN, then answers
; the next key of the script, or Esc once the script is used up, so a
; program waiting for keys can never hang the run. Key tests (AH=01h/11h)
; always answer "no key". Other functions go to the BIOS.
        org 100h
start:  jmp install

old16:  dd 0
count:  dw 0                    ; keys in the script
next:   dw 0                    ; next key to answer
shot:   dw 0                    ; number of the next screen file
name:   db "SCR000.BIN", 0
keys:   times 512 dw 0

hook:   cmp ah, 00h
        je read_key
        cmp ah, 10h
        je read_key
        cmp ah, 01h
        je test_key
        cmp ah, 11h
        je test_key
        jmp far [cs:old16]

test_key:
        push bp
        mov bp, sp
        or word [bp+6], 0040h   ; ZF set in the caller's flags: no key
        pop bp
        xor ax, ax
        iret

read_key:
        push bx
        push cx
        push dx
        push si
        push ds
        push cs
        pop ds
        call dump_screen
        mov ax, 011Bh           ; Esc once the script is used up
        mov si, [next]
        cmp si, [count]
        jae .answer
        shl si, 1
        mov ax, [keys + si]
        inc word [next]
.answer:
        pop ds
        pop si
        pop dx
        pop cx
        pop bx
        iret

; Writes B800:0000, 4000 bytes, to SCRnnn.BIN and counts nnn up. DS = CS.
dump_screen:
        push ax
        mov ax, [shot]          ; the three digits of the file name
        mov bl, 100
        div bl
        add al, '0'
        mov [name + 3], al
        mov al, ah
        xor ah, ah
        mov bl, 10
        div bl
        add al, '0'
        add ah, '0'
        mov [name + 4], al
        mov [name + 5], ah
        inc word [shot]
        mov ah, 3Ch
        xor cx, cx
        mov dx, name
        int 21h
        jc .done
        mov bx, ax
        push ds
        mov ax, 0B800h
        mov ds, ax
        xor dx, dx
        mov cx, 4000
        mov ah, 40h
        int 21h
        pop ds
        mov ah, 3Eh
        int 21h
.done:  pop ax
        ret

resident_end:

keys_file: db "KEYS.BIN", 0

install:
        mov ax, 3D00h           ; open KEYS.BIN
        mov dx, keys_file
        int 21h
        jc .no_keys
        mov bx, ax
        mov ah, 3Fh
        mov cx, 1024
        mov dx, keys
        int 21h
        jc .close
        shr ax, 1
        mov [count], ax
.close: mov ah, 3Eh
        int 21h
.no_keys:
        mov ax, 3516h           ; keep the BIOS handler
        int 21h
        mov [old16], bx
        mov [old16 + 2], es
        mov ax, 2516h
        mov dx, hook
        int 21h
        mov dx, resident_end + 15
        shr dx, 4
        mov ax, 3100h
        int 21h
