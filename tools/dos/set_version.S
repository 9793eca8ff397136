// DOSVER.COM M.m: stays resident and makes INT 21h function 30h (get DOS version) report
// version M.m: AL the major number, AH the minor one. DOS answers the call first, so BX and CX
// (the OEM number and the serial number) stay DOS's own. Every other call goes to DOS
// unchanged. MS-DOS 4.00 has neither SETVER nor a VERSION= line in CONFIG.SYS, so tools/dos-run
// loads this before the program when another version than the kernel's own is asked for.
#include "resident.h"

	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	jmp	install

old_int21:
	.word	0, 0
version:
	.word	0			// AL: the major number, AH: the minor one

int21:
	cmp	$0x30, %ah
	je	answer
	ljmp	*%cs:old_int21

answer:
	pushf				// DOS returns with IRET: a frame as INT makes it
	lcall	*%cs:old_int21
	mov	%cs:version, %ax
	iret
resident_end:

// The command tail (PSP 80h: its length, then the text from 81h) holds M.m in decimal: the
// digits before the dot make the major number, those after it the minor one.
install:
	mov	$0x81, %si
	xor	%dx, %dx		// DL: the number being read, DH: the major number once read
	mov	$10, %bh
digit:
	mov	(%si), %bl
	inc	%si
	cmp	$0x0D, %bl		// the tail ends with CR
	je	parsed
	cmp	$'.', %bl
	je	dot
	sub	$0x30, %bl		// '0'
	cmp	$9, %bl
	ja	digit			// blanks and other characters are passed over
	mov	%dl, %al
	mul	%bh
	add	%bl, %al
	mov	%al, %dl
	jmp	digit
dot:
	mov	%dl, %dh
	xor	%dl, %dl
	jmp	digit
parsed:
	mov	%dh, version		// AL: major
	mov	%dl, version+1		// AH: minor
	TAKE_VECTOR 0x21, old_int21, int21
	STAY_RESIDENT

	.section .note.GNU-stack, "", @progbits
