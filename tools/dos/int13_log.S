// INT13LOG.COM: stays resident and sends every BIOS disk request (INT 13h), with the time it
// began and the time it ended, and the DOS calls that name a file (INT 21h open, create, find
// first, make directory, delete, rename, exec, and the end of a program) to QEMU's debug port
// E9h, for tools/bench-floppy, which replays the requests on a model of the drives. Counter 0 of
// the timer is put into mode 2 with the count 65536 (the BIOS tick keeps its rate), so that the
// time is the tick count and the counter: under QEMU with -icount, instructions run.
//
// Records, little-endian, each taken at the moment it says:
//   'R' TIME AH AL CH CL DH DL    a request as the caller makes it, at its start
//   'E' TIME AH CF                its end: the status and the carry flag (0 or 1)
//   'D' TIME AH AL NAME 00h       a DOS call at its start; NAME (DS:DX, for 6Ch DS:SI) to its
//                                 NUL, at most 80 bytes, none for the end of a program
// TIME is 7 bytes: the BIOS tick count (dword at 0040:006Ch), counter 0 as latched (word,
// counting down), and the PIC's interrupt request register (bit 0 set: a tick due but not yet
// counted, as the interrupts were masked for the reading).
#include "resident.h"

	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	jmp	install

	.set	PORT, 0xE9

old_int13:
	.word	0, 0
old_int21:
	.word	0, 0

// AL to the debug port.
.macro SEND
	out	%al, $PORT
.endm

// The 7 bytes of TIME; every register is kept.
stamp:
	pushf
	push	%ax
	push	%bx
	push	%ds
	cli
	xor	%ax, %ax
	mov	%ax, %ds
	mov	0x46C, %ax		// the tick count first, then the counter: a wrap in between
	SEND				// shows as a pending tick
	mov	%ah, %al
	SEND
	mov	0x46E, %ax
	SEND
	mov	%ah, %al
	SEND
	xor	%al, %al		// counter 0, latch
	out	%al, $0x43
	in	$0x40, %al
	mov	%al, %bl
	in	$0x40, %al
	mov	%al, %bh
	mov	$0x0A, %al		// OCW3: read the interrupt request register
	out	%al, $0x20
	in	$0x20, %al
	mov	%al, %ah
	mov	%bl, %al
	SEND
	mov	%bh, %al
	SEND
	mov	%ah, %al
	SEND
	pop	%ds
	pop	%bx
	pop	%ax
	popf
	ret

int13:
	push	%ax
	mov	$'R', %al
	SEND
	call	stamp
	mov	%ah, %al
	SEND
	pop	%ax
	push	%ax
	SEND
	mov	%ch, %al
	SEND
	mov	%cl, %al
	SEND
	mov	%dh, %al
	SEND
	mov	%dl, %al
	SEND
	pop	%ax
	pushf				// the BIOS returns with IRET: a frame as INT makes it
	lcall	*%cs:old_int13
	pushf
	push	%ax
	mov	$'E', %al
	SEND
	call	stamp
	mov	%ah, %al
	SEND
	pop	%ax
	popf
	push	%ax
	mov	$0, %al
	adc	$0, %al			// the carry the BIOS returned
	SEND
	pop	%ax
	sti				// the caller's interrupts stay on after the return below
	lret	$2			// the BIOS's flags, the caller's FLAGS word dropped

// The DOS calls that name a file, and the end of a program.
int21:
	cmp	$0x4C, %ah
	je	named
	cmp	$0x6C, %ah
	je	named
	cmp	$0x5B, %ah
	je	named
	cmp	$0x56, %ah
	je	named
	cmp	$0x4E, %ah
	je	named
	cmp	$0x4B, %ah
	je	named
	cmp	$0x41, %ah
	je	named
	cmp	$0x39, %ah
	jb	chain
	cmp	$0x3D, %ah
	ja	chain
	cmp	$0x3A, %ah		// 39h make directory, 3Ch create, 3Dh open
	je	chain
	cmp	$0x3B, %ah
	je	chain
named:
	push	%ax
	push	%cx
	push	%si
	mov	%ax, %cx
	mov	$'D', %al
	SEND
	call	stamp
	mov	%ch, %al
	SEND
	mov	%cl, %al
	SEND
	cmp	$0x4C, %ch
	je	name_end
	cmp	$0x6C, %ch
	je	name_from_si
	mov	%dx, %si
name_from_si:
	mov	$80, %cx
name_byte:
	lodsb				// DS:SI; DF is clear in every DOS call
	or	%al, %al
	jz	name_end
	SEND
	loop	name_byte
name_end:
	xor	%al, %al
	SEND
	pop	%si
	pop	%cx
	pop	%ax
chain:
	ljmp	*%cs:old_int21
resident_end:

install:
	mov	$0x34, %al		// counter 0: low then high byte, mode 2, binary
	out	%al, $0x43
	xor	%al, %al
	out	%al, $0x40		// the count 65536
	out	%al, $0x40
	TAKE_VECTOR 0x13, old_int13, int13
	TAKE_VECTOR 0x21, old_int21, int21
	STAY_RESIDENT

	.section .note.GNU-stack, "", @progbits
