// BOOTSHOT.COM: the last line of drive C's AUTOEXEC.BAT in the boot tests. It stays resident
// and, the first time the PC waits for a key (DOS's idle call, INT 28h, which DOS makes while
// the shell waits for its command line, or a blocking keyboard read, INT 16h AH=00h/10h), sends
// the screen to the first serial port and ends QEMU through its isa-debug-exit device (port
// F4h). What goes out: "RUVBOOT", the answer of SHARE's installation check taken when the probe
// was loaded (INT 2Fh AX=1000h: FFh when SHARE is resident), the cursor's row and column, then
// the 4000 bytes of the text screen at B800:0000 (character, attribute). tools/boot-drive-c
// reads them from the serial port's file.
#include "../dos/resident.h"

	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	jmp	install

old_int16:
	.word	0, 0
old_int28:
	.word	0, 0
share_state:
	.byte	0

int16:
	cmp	$0x00, %ah
	je	capture
	cmp	$0x10, %ah
	je	capture
	ljmp	*%cs:old_int16

int28:
capture:
	cli
	push	%cs
	pop	%ds
	mov	$magic, %si
	mov	$magic_end - magic, %cx
1:	lodsb
	call	send
	loop	1b
	mov	share_state, %al
	call	send
	xor	%ax, %ax
	mov	%ax, %es
	mov	%es:0x451, %al		// BIOS data area: the cursor of page 0, row
	call	send
	mov	%es:0x450, %al		// and column
	call	send
	mov	$0xB800, %ax
	mov	%ax, %es
	xor	%si, %si
	mov	$4000, %cx
2:	mov	%es:(%si), %al
	call	send
	inc	%si
	loop	2b
	mov	$0, %al			// QEMU ends with status 2 x 0 + 1
	out	%al, $0xF4
3:	hlt
	jmp	3b

// Sends AL through COM1 (3F8h) once its transmit register is empty (line status bit 5).
send:
	push	%ax
	mov	$0x3FD, %dx
4:	in	%dx, %al
	test	$0x20, %al
	jz	4b
	pop	%ax
	mov	$0x3F8, %dx
	out	%al, %dx
	ret

magic:
	.ascii	"RUVBOOT"
magic_end:
resident_end:

install:
	mov	$0x1000, %ax		// SHARE's installation check
	int	$0x2F
	mov	%al, share_state
	TAKE_VECTOR 0x16, old_int16, int16
	TAKE_VECTOR 0x28, old_int28, int28
	STAY_RESIDENT

	.section .note.GNU-stack, "", @progbits
