// FAILWRIT.COM N: stays resident and makes the Nth write to a file (INT 21h function 40h on a
// handle of 5 or more, counted from the load on) fill the disk half-way: DOS is asked for half of
// the bytes, writes them and reports that count, as when the disk runs full inside that write.
// Every other call goes to DOS unchanged, and so do the caller's registers besides AX and the
// flags. The PC model's --fail-call injects the same fault into a write, so that a run on DOS
// with this loaded and one on the model can be compared byte for byte. The standard handles 0 to
// 4 are not counted: the shell's and the program's output redirected to a file stays whole.
#include "resident.h"

	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	jmp	install

old_int21:
	.word	0, 0
writes:
	.word	0
fail_at:
	.word	0

int21:
	cmp	$0x40, %ah
	jne	chain
	cmp	$5, %bx
	jb	chain
	incw	%cs:writes
	push	%ax
	mov	%cs:writes, %ax
	cmp	%cs:fail_at, %ax
	pop	%ax
	je	half
chain:
	ljmp	*%cs:old_int21

half:
	push	%cx
	shr	$1, %cx
	sti				// the caller's interrupts stay on after the return below
	pushf				// DOS returns with IRET: a frame as INT makes it
	lcall	*%cs:old_int21
	pop	%cx
	lret	$2			// DOS's flags, the caller's FLAGS word dropped
resident_end:

// The command tail (PSP 80h: its length, then the text from 81h) holds N in decimal.
install:
	mov	$0x81, %si
	xor	%ax, %ax
	mov	$10, %di
digit:
	mov	(%si), %bl
	inc	%si
	cmp	$0x0D, %bl		// the tail ends with CR
	je	parsed
	sub	$0x30, %bl		// '0'
	cmp	$9, %bl
	ja	digit			// blanks and other characters are passed over
	mul	%di
	xor	%bh, %bh
	add	%bx, %ax
	jmp	digit
parsed:
	mov	%ax, fail_at
	TAKE_VECTOR 0x21, old_int21, int21
	STAY_RESIDENT

	.section .note.GNU-stack, "", @progbits
